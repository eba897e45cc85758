// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/addresscipher.h"
#include "online/photo.h"
#include "online/serviceaddresses.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace moravel::online;

namespace {

// Aborts on a failed condition, which the fuzzer records as a crash.
void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

// The address cipher, the directory document, the address file and the photo check on
// any input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Invalid UTF-8 is replaced while decoding, so text is not always the same as the input bytes.
    const QString text = QString::fromUtf8(bytes);

    // Enciphered text must decipher back to itself and hold only digits and upper-case A to F.
    const QByteArray enciphered = encipherAddress(text);
    check(decipherAddress(enciphered) == text);
    for (char c : enciphered) {
        check((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    }
    // The raw bytes as ciphertext only have to be handled without crashing.
    decipherAddress(bytes);

    ServiceAddresses addresses = ServiceAddresses::defaults();
    applyDirectory(addresses, text);
    // Whatever directory text is applied, the account address must still decipher.
    check(decipherAddress(addresses.account).has_value());
    readAddressFile(bytes, addresses);
    ServiceAddresses again = ServiceAddresses::defaults();
    // Addresses written out and read into fresh defaults must come back equal.
    readAddressFile(writeAddressFile(addresses), again);
    check(again == addresses);

    // A JPEG size found in the bytes must have both sides positive.
    if (const auto frame = jpegSize(bytes)) {
        check(frame->width() > 0 && frame->height() > 0);
    }
    return 0;
}
