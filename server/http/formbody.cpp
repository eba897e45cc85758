// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "http/formbody.h"

#include "texts/cp1251.h"

#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace moravel::server {

namespace {

// Returns the value of one hex digit in either case, or -1 for any other byte.
int hexDigit(char c)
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

// Keys are limited to ASCII letters, digits and '_'.
bool isKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

std::optional<QByteArray> percentDecode(const QByteArray &wire)
{
    QByteArray out;
    out.reserve(wire.size());
    for (qsizetype i = 0; i < wire.size(); ++i) {
        const char c = wire[i];
        // '+' is a space in list form, so a literal plus has to arrive as %2B.
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // An escape needs two more bytes, so a trailing "%" or "%4" fails the whole value.
            if (i + 2 >= wire.size()) {
                return std::nullopt;
            }
            const int high = hexDigit(wire[i + 1]);
            const int low = hexDigit(wire[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // "%D0" gives high 13 and low 0, which is the byte 0xD0.
            out += static_cast<char>(high << 4 | low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<QList<RawPair>> splitFormBody(const QByteArray &body, qsizetype maxPairs)
{
    QList<RawPair> pairs;
    QSet<QByteArray> seen;
    // An empty body gives zero pairs, not an error.
    if (body.isEmpty()) {
        return pairs;
    }
    // split keeps empty pieces, so "a=1&&b=2" produces an empty key and is refused.
    for (const QByteArray &piece : body.split('&')) {
        // The check runs before each append, so exactly maxPairs pairs pass and one more fails.
        if (pairs.size() >= maxPairs) {
            return std::nullopt;
        }
        const qsizetype eq = piece.indexOf('=');
        // Only the first '=' splits a piece: "a=b=c" has value "b=c". A piece with no '=' has an
        // empty value.
        RawPair pair{eq < 0 ? piece : piece.left(eq), eq < 0 ? QByteArray() : piece.mid(eq + 1)};
        // A list-form key may arrive escaped; keys are plain ASCII either way.
        if (pair.key.contains('%')) {
            const auto decoded = percentDecode(pair.key);
            if (!decoded) {
                return std::nullopt;
            }
            pair.key = *decoded;
        }
        if (pair.key.isEmpty() || !std::all_of(pair.key.begin(), pair.key.end(), isKeyCharacter) ||
            seen.contains(pair.key)) {
            return std::nullopt;
        }
        seen.insert(pair.key);
        pairs.append(std::move(pair));
    }
    return pairs;
}

std::optional<QString> decodeFormValue(const QByteArray &wire, BodyForm form)
{
    // Plain bodies are not percent-decoded, so '+' and '%' stay literal bytes.
    if (form == BodyForm::Plain) {
        return cp1251::decode(wire);
    }
    const auto bytes = percentDecode(wire);
    if (!bytes) {
        return std::nullopt;
    }
    // Invalid UTF-8 sets hasError, and the value is refused rather than kept with replacement
    // characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*bytes);
    if (utf8.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace moravel::server
