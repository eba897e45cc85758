// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace moravel::online {

// Service addresses travel in the directory document and rest in the address file
// enciphered: the UTF-8 bytes XOR-ed with the repeating key "Kyx", written as upper-case
// hexadecimal text, so an enciphered value never holds a separator of the document.
QByteArray encipherAddress(const QString &address);
// The address back, or nothing for text of odd length or with a character that is not hex.
std::optional<QString> decipherAddress(const QByteArray &enciphered);

} // namespace moravel::online
