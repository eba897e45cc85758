// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "texts/cp1251.h"

#include "check.h"
#include "records/fileio.h"

#include <cstdint>
#include <cstring>

using namespace moravel;
using moravel::fuzz::require;

namespace {

// Any bytes: every byte is a character, and the characters give the bytes back.
void checkBytes(QByteArrayView bytes)
{
    const QString text = cp1251::decode(bytes);
    require(text.size() == bytes.size(), "one character per byte");
    require(cp1251::firstUnmappable(text) < 0, "every decoded character has its byte");
    const auto encoded = cp1251::encode(text);
    require(encoded && *encoded == bytes, "decoding then encoding gives the same bytes");
    require(cp1251::encodeLossy(text) == bytes, "the lossy encoder loses nothing here");
    // The file readers use Qt's converter directly; both must read a file alike.
    require(records::fromCp1251(bytes) == text, "the file readers decode alike");
    require(records::toCp1251(text) == bytes, "the file writers encode alike");
}

// Any UTF-16 text: it encodes exactly when every character has a byte, and what
// encodes decodes back to the same text.
void checkText(QByteArrayView bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), bytes.data(), static_cast<std::size_t>(text.size()) * 2);
    const qsizetype bad = cp1251::firstUnmappable(text);
    const auto encoded = cp1251::encode(text);
    require(encoded.has_value() == (bad < 0), "encode fails exactly when a character has no byte");
    const QByteArray lossy = cp1251::encodeLossy(text);
    if (encoded) {
        require(*encoded == lossy, "the lossy encoder agrees where nothing is lost");
        require(cp1251::decode(*encoded) == text, "encoded text decodes back");
        return;
    }
    require(bad < text.size() && lossy.size() <= text.size(), "one byte at most per character");
    require(cp1251::encode(cp1251::decode(lossy)).has_value(), "the lossy bytes are plain text");
    require(cp1251::encode(QStringView(text).first(bad)).has_value(),
            "the text before the first bad character encodes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes = moravel::fuzz::bytesOf(data, size);
    checkBytes(bytes);
    checkText(bytes);
    return 0;
}
