// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/settings.h"

#include "check.h"

#include <cstdint>

using namespace moravel::records;
using moravel::fuzz::require;

namespace {

// Bytes below 32 other than line ends are dropped on writing by design.
bool hasStrayControls(QByteArrayView bytes)
{
    // True for any byte below 32 other than '\n' or a '\r' directly followed by '\n'. A lone '\r',
    // or one at the very end, counts as stray; for example, "a\r\nb" is clean but "a\rb" is not.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const bool lineEnd =
            c == '\n' || (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n');
        if (c < 32 && !lineEnd) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes = moravel::fuzz::bytesOf(data, size);
    // Parsing bytes in memory must never report Missing or Unreadable, since those statuses
    // describe a file.
    const SettingsRead first = parseSettings(bytes);
    require(first.status != SettingsReadStatus::Missing &&
                first.status != SettingsReadStatus::Unreadable,
            "parsing bytes reports a file that was read");

    // What was written must read back completely and write back byte for byte, so a second write
    // changes nothing.
    const QByteArray written = serializeSettings(first.settings);
    const SettingsRead second = parseSettings(written);
    require(second.status == SettingsReadStatus::Complete, "a written file reads to the end");
    require(serializeSettings(second.settings) == written,
            "rewriting what was read changes nothing");
    // Values must survive writing only when the input had no stray controls, because writing drops
    // those bytes.
    if (!hasStrayControls(bytes)) {
        require(second.settings == first.settings, "every value read survives writing");
    }
    return 0;
}
