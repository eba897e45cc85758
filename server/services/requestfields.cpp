// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "services/requestfields.h"

#include "services/fields.h"
#include "services/replies.h"

#include <algorithm>

namespace moravel::server {

std::optional<RequestFields> RequestFields::parse(const QByteArray &body)
{
    const auto pairs = splitFormBody(body);
    if (!pairs) {
        return std::nullopt;
    }
    RequestFields fields;
    for (const RawPair &pair : *pairs) {
        // QHash::insert replaces a value, so when a key appears twice the later value wins.
        fields.m_pairs.insert(QString::fromLatin1(pair.key), pair.value);
    }
    return fields;
}

// Every value is checked, including ones the operation never reads, so one undecodable value
// refuses the whole body.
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
    // The value is decoded each time it is asked for, in the current m_form, so setForm must be
    // called before any value is read.
    return decodeFormValue(it.value(), m_form);
}

std::optional<qint64> RequestFields::integer(const char *key) const
{
    const auto value = text(key);
    // A value that is missing and one that does not parse both give nothing.
    return value ? parseInteger(*value) : std::nullopt;
}

std::optional<QString> RequestFields::token(const char *key, int maxLength) const
{
    const auto value = text(key);
    // The length limit applies to the decoded text before the empty case, so maxLength 0 lets
    // through only an empty value or "#".
    if (!value || value->size() > maxLength) {
        return std::nullopt;
    }
    // An empty value and "#" both come back as "#", so callers see one mark for empty text.
    if (value->isEmpty() || *value == QLatin1String("#")) {
        return QStringLiteral("#");
    }
    if (!isCleanValue(*value, false)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> RequestFields::gameId(const char *key) const
{
    constexpr qint64 MaxGameId = 999'999;
    const auto gid = integer(key);
    // 0, negative numbers and anything above 999999 are all refused.
    if (!gid || *gid < 1 || *gid > MaxGameId) {
        return std::nullopt;
    }
    return static_cast<int>(*gid);
}

ServiceRequest readRequest(const QByteArray &body, std::initializer_list<OperationKey> operations)
{
    ServiceRequest request;
    auto fields = RequestFields::parse(body);
    if (!fields) {
        request.refusal = reply::BadRequest;
        return request;
    }
    // The list order decides: a body holding the keys of two operations is read as the first one
    // listed.
    const auto named = std::find_if(operations.begin(), operations.end(),
                                    [&](const OperationKey &op) { return fields->has(op.key); });
    if (named == operations.end()) {
        request.refusal = reply::UnknownOperation;
        return request;
    }
    request.operation = named->operation;
    // The form must be set before the values are decoded, since allDecodable and every later read
    // use it.
    fields->setForm(named->form);
    if (!fields->allDecodable()) {
        request.refusal = reply::BadRequest;
        return request;
    }
    // fields is set only on success, so a request with fields never has a refusal to send.
    request.fields = std::move(fields);
    return request;
}

} // namespace moravel::server
