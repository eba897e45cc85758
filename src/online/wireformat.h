// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The framing shared by every web service: request bodies in their two forms and the
// rules by which the short text replies are read.
namespace moravel::online {

enum class FormKind {
    Plain, // key=value joined by '&', values as raw Windows-1251 bytes
    List,  // name and value percent-encoded separately as UTF-8
};

// What an outgoing value may hold. Replies split records at '$', '*', '~' and blanks
// and the directory at '#', so a value holding one of them would corrupt every later
// reply that carries it.
enum class Charset {
    Word,  // the account fields: Latin and Cyrillic letters, digits, @ ! ( ) , - . _
    Token, // any Windows-1251 character but controls, blanks and $ * ~ # & =
    Text,  // a personal-information field: a Token that may hold blanks
};

// Empty when the value may go out, otherwise why not.
QString valueRefusal(const QString &value, Charset charset, int maxLength = 0);

// The form post's encoding: letters, digits and * - . _ stay, a blank becomes '+',
// every other byte '%' and two upper-case hex digits.
QByteArray percentEncode(QByteArrayView bytes);

// A real as the services read it: 0 below 0.00001 in magnitude, otherwise up to 15
// significant digits with '.' as the decimal mark whatever the locale, never with an
// exponent (the reading side could not take it). Nothing for a value that is not finite.
std::optional<QByteArray> formatReal(double value);
// The first character that is not a blank, '-' or a digit is the decimal mark; an
// empty token is 0; nothing when the token does not convert.
std::optional<double> parseReal(QStringView token);

// Builds one request body in the order of the calls; the first refused value is kept
// and nothing is sent then.
class FormBody {
public:
    explicit FormBody(FormKind kind) : m_kind(kind) {}

    FormBody &text(QByteArrayView key, const QString &value, Charset charset, int maxLength = 0);
    FormBody &number(QByteArrayView key, qint64 value);
    FormBody &real(QByteArrayView key, double value);
    // A selector or another fixed value of ours.
    FormBody &fixed(QByteArrayView key, QByteArrayView value);
    // A character written directly after the last value (the '*' ending a result).
    FormBody &appendToLastValue(char c);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QByteArray body() const { return m_body; }

private:
    void add(QByteArrayView key, QByteArrayView valueBytes);

    FormKind m_kind;
    QByteArray m_body;
    QString m_error;
};

// The reply body as text: UTF-8 when the content type says so, Windows-1251 otherwise.
QString decodeReply(QByteArrayView body, QByteArrayView contentType = {});

// The text before the first '$' (the whole reply when it has none): the only place
// where markers are looked for, so a value such as "Lebanon" is never a refusal.
QStringView statusPart(QStringView reply);
bool hasMarker(QStringView reply, QStringView marker);
// "no" (refused) or "er" (a bad request) in the status part.
bool isRefusal(QStringView reply);

// The digits after the last '$' that is not the final character.
std::optional<int> lastDollarNumber(QStringView reply);
// The text after the first '$' that is not the final character, up to the next '$'.
std::optional<QString> firstDollarRecord(QStringView reply);
// The texts of the records of a list: each starts after a '$' that is not the final
// character and runs up to the next '*'; at most `maxRecords`.
QStringList recordList(QStringView reply, int maxRecords);
// The tokens of a record split at blanks, token 0 being the empty piece before the
// record, so the first field is token 1.
QStringList recordTokens(QStringView record);
// As recordTokens, split at '~' so that fields may hold blanks.
QStringList tildeTokens(QStringView record);
// Success when the second and third characters after the last usable '$' (up to the
// next '#') read "ok".
bool hashAnswer(QStringView reply);

} // namespace moravel::online
