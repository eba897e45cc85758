// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/messagereader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The first byte chooses where the input is split into two reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const auto *bytes = reinterpret_cast<const char *>(data + 1);
    const auto length = static_cast<qsizetype>(size - 1);
    const qsizetype split = length == 0 ? 0 : data[0] % (length + 1);
    moravel::lan::MessageReader reader;
    for (const QByteArrayView part :
         {QByteArrayView(bytes, split), QByteArrayView(bytes + split, length - split)}) {
        reader.append(part);
        while (reader.next()) {
        }
        if (reader.buffered() >= moravel::lan::DealLength) {
            std::abort();
        }
    }
    return 0;
}
