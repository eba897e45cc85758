// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace moravel::server {

// One key=value pair of a form body as it arrived, value still in its wire bytes.
struct RawPair {
    QByteArray key;
    QByteArray value;
};

// The game posts two body forms: "plain" (raw Windows-1251 bytes, nothing encoded) and
// "list" (percent-encoded UTF-8, a space as '+'). Which one a body is follows from its
// selector, so the pairs are cut first and each value is decoded once the operation is known.
enum class BodyForm { Plain, List };

// Pairs in arrival order; nothing when a key is empty or not plain ASCII letters, digits or '_'
// after decoding, when a key repeats, or when there are more than maxPairs pairs.
std::optional<QList<RawPair>> splitFormBody(const QByteArray &body, qsizetype maxPairs = 40);

// The value as text; nothing when a percent escape is broken or the UTF-8 is invalid.
std::optional<QString> decodeFormValue(const QByteArray &wire, BodyForm form);

// Percent-decoding of a list-form component ('+' is a space).
std::optional<QByteArray> percentDecode(const QByteArray &wire);

} // namespace moravel::server
