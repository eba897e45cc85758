// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace moravel::lan {

// Text rows of the refusals shown in the welcome dialog's status line.
inline constexpr int IncorrectAddressText = 77; // "Incorrect IP-address!"
inline constexpr int IncorrectPortText = 78;    // "Incorrect Port!"

// A dotted IPv4 address: exactly four groups of one to three digits, each at most
// 255. The address in host byte order, or nothing.
std::optional<quint32> parseAddress(const QString &text);
// A port 1..65535 written in digits.
std::optional<quint16> parsePort(const QString &text);

// 0 when the text is acceptable, otherwise the text row to show.
int addressRefusal(const QString &text);
int portRefusal(const QString &text);

} // namespace moravel::lan
