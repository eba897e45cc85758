// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "services/requestfields.h"

#include "services/fields.h"

namespace moravel::server {

std::optional<RequestFields> RequestFields::parse(const QByteArray &body)
{
    const auto pairs = splitFormBody(body);
    if (!pairs) {
        return std::nullopt;
    }
    RequestFields fields;
    for (const RawPair &pair : *pairs) {
        fields.m_pairs.insert(QString::fromLatin1(pair.key), pair.value);
    }
    return fields;
}

bool RequestFields::allDecodable() const
{
    for (auto it = m_pairs.cbegin(); it != m_pairs.cend(); ++it) {
        if (!decodeFormValue(it.value(), m_form)) {
            return false;
        }
    }
    return true;
}

std::optional<QString> RequestFields::text(const char *key) const
{
    const auto it = m_pairs.constFind(QLatin1String(key));
    if (it == m_pairs.cend()) {
        return std::nullopt;
    }
    return decodeFormValue(it.value(), m_form);
}

std::optional<qint64> RequestFields::integer(const char *key) const
{
    const auto value = text(key);
    return value ? parseInteger(*value) : std::nullopt;
}

std::optional<QString> RequestFields::token(const char *key, int maxLength) const
{
    const auto value = text(key);
    if (!value || value->size() > maxLength) {
        return std::nullopt;
    }
    if (value->isEmpty() || *value == QLatin1String("#")) {
        return QStringLiteral("#");
    }
    if (!isCleanValue(*value, false)) {
        return std::nullopt;
    }
    return value;
}

} // namespace moravel::server
