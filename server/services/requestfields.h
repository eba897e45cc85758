// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "http/formbody.h"

#include <QHash>
#include <initializer_list>
#include <optional>

namespace moravel::server {

// The pairs of one form body, each value decoded in the form its operation is sent in.
class RequestFields {
public:
    // Nothing when the body does not split into pairs.
    static std::optional<RequestFields> parse(const QByteArray &body);

    void setForm(BodyForm form) { m_form = form; }
    bool has(const char *key) const { return m_pairs.contains(QLatin1String(key)); }
    bool allDecodable() const;
    std::optional<QString> text(const char *key) const;
    // A signed 32-bit decimal; nothing when missing or not one.
    std::optional<qint64> integer(const char *key) const;
    // A value that may be empty ("#" is the game's mark of an empty text) and holds nothing
    // that cuts a reply; nothing when missing, too long or unclean. Empty comes back as "#".
    std::optional<QString> token(const char *key, int maxLength) const;
    // A game id of the world tables and statistics: 1 to 999999.
    std::optional<int> gameId(const char *key) const;

private:
    QHash<QString, QByteArray> m_pairs;
    BodyForm m_form = BodyForm::Plain;
};

// An operation of a service, told apart by a key only its body holds.
struct OperationKey {
    const char *key;
    const char *operation;
    BodyForm form; // the form its values come in
};

// A body read for one of a service's operations: the first of the operations whose key it holds
// names it. No fields, and the reply in `refusal`, when the body does not split into pairs,
// names no operation, or holds a value its operation's form does not decode.
struct ServiceRequest {
    QByteArray operation = "unknown";
    std::optional<RequestFields> fields;
    QByteArray refusal;
};
ServiceRequest readRequest(const QByteArray &body, std::initializer_list<OperationKey> operations);

} // namespace moravel::server
