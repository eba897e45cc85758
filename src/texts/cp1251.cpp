// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "texts/cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>

namespace moravel::cp1251 {

namespace {

constexpr auto Name = "windows-1251";

constexpr auto Flags = QStringConverter::Flag::Stateless;

// Opening a converter is far dearer than converting a short line, so each thread
// keeps one of each. Qt 6.4 does not clear the error flag of an ICU-backed
// converter on resetState(), so one that has seen an error is rebuilt in place
// (not assigned: ICU's callback keeps the address of the converter's state).
QStringEncoder &encoder()
{
    thread_local std::optional<QStringEncoder> e;
    if (!e || e->hasError()) {
        e.emplace(Name, Flags);
    }
    e->resetState();
    return *e;
}

QStringDecoder &decoder()
{
    thread_local std::optional<QStringDecoder> d;
    if (!d || d->hasError()) {
        d.emplace(Name, Flags);
    }
    d->resetState();
    return *d;
}

// The characters of bytes 0x80..0xFF, sorted, for telling which characters have a byte.
const std::array<char16_t, 128> &upperHalf()
{
    static const auto table = [] {
        QByteArray bytes(128, '\0');
        for (int i = 0; i < 128; ++i) {
            bytes[i] = static_cast<char>(0x80 + i);
        }
        const QString chars = decoder().decode(bytes);
        std::array<char16_t, 128> sorted{};
        for (int i = 0; i < 128 && i < chars.size(); ++i) {
            sorted[static_cast<std::size_t>(i)] = chars[i].unicode();
        }
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    return table;
}

bool hasByte(char16_t c)
{
    if (c < 0x80) {
        return true;
    }
    const auto &table = upperHalf();
    return std::binary_search(table.begin(), table.end(), c);
}

} // namespace

QString decode(QByteArrayView bytes)
{
    return decoder().decode(bytes);
}

std::optional<QByteArray> encode(QStringView text)
{
    auto &e = encoder();
    QByteArray bytes = e.encode(text);
    if (e.hasError()) {
        return std::nullopt;
    }
    return bytes;
}

QByteArray encodeLossy(QStringView text)
{
    if (auto bytes = encode(text)) {
        return *bytes;
    }
    QString mappable;
    mappable.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (hasByte(c.unicode())) {
            mappable += c;
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
        mappable += u'?';
    }
    return encoder().encode(mappable);
}

qsizetype firstUnmappable(QStringView text)
{
    const auto it =
        std::find_if(text.begin(), text.end(), [](QChar c) { return !hasByte(c.unicode()); });
    return it == text.end() ? -1 : it - text.begin();
}

} // namespace moravel::cp1251
