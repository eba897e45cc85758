// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/addresscipher.h"

namespace moravel::online {

namespace {

// Byte i of the UTF-8 text is XOR-ed with Key[i % KeySize]; values enciphered with another key
// decipher to other text.
constexpr char Key[] = {'\x4B', '\x79', '\x78'};
constexpr qsizetype KeySize = sizeof Key;

// Either case is accepted, so lower-case hex deciphers too; -1 marks a character that is not hex.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

QByteArray encipherAddress(const QString &address)
{
    QByteArray bytes = address.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ Key[i % KeySize]);
    }
    return bytes.toHex().toUpper();
}

std::optional<QString> decipherAddress(const QByteArray &enciphered)
{
    if (enciphered.size() % 2 != 0) {
        return std::nullopt;
    }
    // Each byte takes two hex characters, so ten characters give five bytes.
    QByteArray bytes(enciphered.size() / 2, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = hexValue(enciphered[2 * i]);
        const int low = hexValue(enciphered[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // Widening the key byte as unsigned char keeps the XOR inside 0..255 whatever the key byte
        // is.
        bytes[i] =
            static_cast<char>((high << 4 | low) ^ static_cast<unsigned char>(Key[i % KeySize]));
    }
    // Bytes that are not valid UTF-8 still return a value, because QString::fromUtf8 substitutes
    // replacement characters.
    return QString::fromUtf8(bytes);
}

} // namespace moravel::online
