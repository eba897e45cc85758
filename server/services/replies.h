// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "texts/cp1251.h"

#include <QByteArray>
#include <QStringList>

namespace moravel::server {

// One service's reply and the operation it answered.
struct ServiceAnswer {
    QByteArray body;      // Windows-1251
    QByteArray operation; // for the log line: "AccLogin", ... or "unknown"
};

namespace reply {

// Refusal texts stay free of the markers "ok", "no" and "is", so even a client that looks for a
// marker anywhere in the reply reads a refusal as one.
inline const QByteArray BadValue = "er$bad value$";
inline const QByteArray BadRequest = "er$malformed$";
inline const QByteArray UnknownOperation = "er$selector$";
inline const QByteArray StoreDown = "er$storage$";
inline const QByteArray Refused = "no$";

// "ok$<tokens>$", the tokens joined by `separator`.
inline QByteArray okRecord(const QStringList &tokens, QChar separator = u' ')
{
    return "ok$" + cp1251::encodeLossy(tokens.join(separator)) + '$';
}

inline QByteArray okNumber(qint64 value)
{
    return "ok$" + QByteArray::number(value) + '$';
}

// "$<tokens>*": one line of a list reply that starts with "ok".
inline QByteArray listLine(const QStringList &tokens)
{
    return '$' + cp1251::encodeLossy(tokens.join(u' ')) + '*';
}

} // namespace reply

} // namespace moravel::server
