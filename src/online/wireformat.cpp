// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/wireformat.h"

#include "texts/cp1251.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace moravel::online {

namespace {

bool isAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Windows-1251 0xA8, 0xB8 and 0xC0 to 0xFF.
bool isCyrillicLetter(char16_t c)
{
    return c == u'\u0401' || c == u'\u0451' || (c >= u'\u0410' && c <= u'\u044F');
}

bool isWordCharacter(char16_t c)
{
    return isAsciiLetterOrDigit(c) || isCyrillicLetter(c) ||
           QStringView(u"@!(),-._").contains(QChar(c));
}

QString quotedCharacter(QChar c)
{
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
        return QStringLiteral("a control character");
    }
    if (c == u' ') {
        return QStringLiteral("a blank");
    }
    return u'\'' + QString(c) + u'\'';
}

qsizetype lastUsableDollar(QStringView reply)
{
    // A '$' as the final character starts nothing.
    const qsizetype searchEnd = reply.size() - 2;
    // Searching backwards from the second-to-last character skips a '$' at the very end. For
    // example, in "ok$12$" (size 6) the search starts at index 4 and finds the '$' at index 2. A
    // reply shorter than two characters has no usable '$'.
    return searchEnd < 0 ? -1 : reply.lastIndexOf(u'$', searchEnd);
}

qsizetype firstUsableDollar(QStringView reply)
{
    const qsizetype at = reply.indexOf(u'$');
    // Applies the same rule from the front: "$" alone gives -1, while "$5" gives 0.
    return at >= 0 && at < reply.size() - 1 ? at : -1;
}

} // namespace

QString valueRefusal(const QString &value, Charset charset, int maxLength)
{
    // Length is counted in UTF-16 units and checked first. A maxLength of 0 or less turns the
    // check off.
    if (maxLength > 0 && value.size() > maxLength) {
        return QStringLiteral("longer than %1 characters").arg(maxLength);
    }
    // Encodability is checked before the per-character rules, so a character outside Windows-1251
    // gets this message rather than a per-character one.
    if (!cp1251::canEncode(value)) {
        return QStringLiteral("has a character outside Windows-1251");
    }
    for (QChar c : value) {
        const char16_t u = c.unicode();
        bool allowed = true;
        // Word is an allow-list. Token and Text are deny-lists that share the controls and the six
        // separators, and only Text lets a blank through.
        if (charset == Charset::Word) {
            allowed = isWordCharacter(u);
        } else if (u < 0x20 || u == 0x7F || QStringView(u"$*~#&=").contains(c)) {
            allowed = false;
        } else if (u == u' ') {
            allowed = charset == Charset::Text;
        }
        if (!allowed) {
            return quotedCharacter(c) + QStringLiteral(" is not allowed");
        }
    }
    // An empty string means the value may go out; an empty value passes every check.
    return {};
}

QByteArray percentEncode(QByteArrayView bytes)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        // '*' is kept literally, so a '*' appended to a List body by appendToLastValue reaches the
        // wire unchanged.
        if (isAsciiLetterOrDigit(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            out.append(byte);
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            // Writes the high nibble first, then the low one: byte 0xE9 becomes "%E9" and '&'
            // (0x26) becomes "%26".
            out.append(Hex[c >> 4]);
            out.append(Hex[c & 0xF]);
        }
    }
    return out;
}

std::optional<QByteArray> formatReal(double value)
{
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    // Everything within 0.00001 of zero, including -0.0, is sent as a plain "0".
    if (std::fabs(value) < 0.00001) {
        return QByteArray("0");
    }
    // QByteArray::number ignores the locale, so the mark is '.' already. No exponent:
    // the reading side takes the first non-digit for the decimal mark.
    QByteArray text = QByteArray::number(value, 'g', 15);
    if (text.contains('e')) {
        // Rewrites an exponent form in fixed notation with about 15 significant digits. For
        // example, 0.00005 gives "5e-05" with 'g'; the magnitude is -5, so 19 decimals give
        // "0.0000500000000000000", which is then trimmed to "0.00005".
        const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        text = QByteArray::number(value, 'f', std::max(0, 14 - magnitude));
        // Zeros are trimmed only after a decimal point, so a large whole number printed with 0
        // decimals keeps its zeros.
        if (text.contains('.')) {
            while (text.endsWith('0')) {
                text.chop(1);
            }
            if (text.endsWith('.')) {
                text.chop(1);
            }
        }
    }
    return text;
}

std::optional<double> parseReal(QStringView token)
{
    if (token.isEmpty()) {
        return 0.0;
    }
    QString text = token.toString();
    // Only the first character that is not a blank, '-' or digit is turned into '.', so "3,25"
    // reads as 3.25. A second foreign character stays and makes the conversion fail: "3,2x"
    // becomes "3.2x", which gives nullopt.
    for (QChar &c : text) {
        if (c != u' ' && c != u'-' && !(c >= u'0' && c <= u'9')) {
            c = u'.';
            break;
        }
    }
    bool ok = false;
    const double value = text.toDouble(&ok); // always the C locale
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

FormBody &FormBody::text(QByteArrayView key, const QString &value, Charset charset, int maxLength)
{
    // Once a value has been refused, every later call is a no-op, so error() names the first
    // refused key.
    if (!ok()) {
        return *this;
    }
    // A lone '#' is how the records write an empty text; no stored value may hold '#'.
    const QString sent =
        charset != Charset::Word && value == QLatin1String("#") ? QString() : value;
    const QString refusal = valueRefusal(sent, charset, maxLength);
    if (!refusal.isEmpty()) {
        m_error = QString::fromLatin1(key) + QStringLiteral(": ") + refusal;
        return *this;
    }
    // The unchecked dereference of encode's result relies on valueRefusal having already confirmed
    // cp1251::canEncode for this value.
    add(key, m_kind == FormKind::Plain ? *cp1251::encode(sent) : sent.toUtf8());
    return *this;
}

FormBody &FormBody::number(QByteArrayView key, qint64 value)
{
    // Numbers and fixed values skip valueRefusal; add still does nothing once an earlier value was
    // refused.
    add(key, QByteArray::number(value));
    return *this;
}

FormBody &FormBody::real(QByteArrayView key, double value)
{
    const auto text = formatReal(value);
    if (!text) {
        // A non-finite value records an error only when none is held, which keeps the first one.
        if (ok()) {
            m_error = QString::fromLatin1(key) + QStringLiteral(": not a finite number");
        }
        return *this;
    }
    add(key, *text);
    return *this;
}

FormBody &FormBody::fixed(QByteArrayView key, QByteArrayView value)
{
    add(key, value);
    return *this;
}

FormBody &FormBody::appendToLastValue(char c)
{
    if (ok()) {
        // Plain bodies carry the raw byte, while List bodies carry it percent-encoded; '*' comes
        // out as '*' either way.
        m_body.append(m_kind == FormKind::Plain ? QByteArray(1, c)
                                                : percentEncode(QByteArrayView(&c, 1)));
    }
    return *this;
}

void FormBody::add(QByteArrayView key, QByteArrayView valueBytes)
{
    if (!ok()) {
        return;
    }
    // The '&' goes only between pairs, so the body never starts with one.
    if (!m_body.isEmpty()) {
        m_body.append('&');
    }
    if (m_kind == FormKind::Plain) {
        m_body.append(key).append('=').append(valueBytes);
    } else {
        m_body.append(percentEncode(key)).append('=').append(percentEncode(valueBytes));
    }
}

QString decodeReply(QByteArrayView body, QByteArrayView contentType)
{
    // Lowercasing and removing blanks lets a header such as "text/plain; Charset = UTF-8" match.
    // Any other type, including an empty one, is decoded as Windows-1251.
    QByteArray type = contentType.toByteArray().toLower();
    type.replace(' ', QByteArray());
    if (type.contains("charset=utf-8") || type.contains("charset=\"utf-8\"")) {
        return QString::fromUtf8(body);
    }
    return cp1251::decode(body);
}

QStringView statusPart(QStringView reply)
{
    const qsizetype dollar = reply.indexOf(u'$');
    return dollar < 0 ? reply : reply.left(dollar);
}

bool hasMarker(QStringView reply, QStringView marker)
{
    return statusPart(reply).contains(marker);
}

bool isRefusal(QStringView reply)
{
    // This is a substring test, so "nope" or "error" before the first '$' also counts as a
    // refusal.
    return hasMarker(reply, u"no") || hasMarker(reply, u"er");
}

std::optional<int> lastDollarNumber(QStringView reply)
{
    const qsizetype dollar = lastUsableDollar(reply);
    if (dollar < 0) {
        return std::nullopt;
    }
    qint64 value = 0;
    qsizetype at = dollar + 1;
    // Digits are accumulated in 64 bits, and the function gives up past the int range:
    // "$2147483648" gives nullopt. Reading stops at the first non-digit, so "ok$12*" gives 12.
    for (; at < reply.size() && reply[at] >= u'0' && reply[at] <= u'9'; ++at) {
        value = value * 10 + (reply[at].unicode() - u'0');
        if (value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    // A usable '$' followed by no digit, as in "ok$x", gives nothing.
    if (at == dollar + 1) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<QString> firstDollarRecord(QStringView reply)
{
    const qsizetype dollar = firstUsableDollar(reply);
    if (dollar < 0) {
        return std::nullopt;
    }
    const qsizetype end = reply.indexOf(u'$', dollar + 1);
    return reply.mid(dollar + 1, end < 0 ? -1 : end - dollar - 1).toString();
}

QStringList recordList(QStringView reply, int maxRecords)
{
    QStringList records;
    // The bound of size()-1 skips a final '$'. Each other '$' starts a record that runs to the
    // next '*' or to the end, so "ok$a 1*$b 2*" gives ["a 1", "b 2"].
    for (qsizetype at = 0; at < reply.size() - 1 && records.size() < maxRecords; ++at) {
        if (reply[at] != u'$') {
            continue;
        }
        const qsizetype end = reply.indexOf(u'*', at + 1);
        records.append(reply.mid(at + 1, end < 0 ? -1 : end - at - 1).toString());
    }
    return records;
}

QStringList recordTokens(QStringView record)
{
    // The padding makes token 0 empty and adds an empty last token: "Ann Rome 12" splits into ["",
    // "Ann", "Rome", "12", ""].
    return (u' ' + record.toString() + u' ').split(u' ');
}

QStringList tildeTokens(QStringView record)
{
    return (u'~' + record.toString() + u'~').split(u'~');
}

bool hashAnswer(QStringView reply)
{
    const qsizetype dollar = lastUsableDollar(reply);
    if (dollar < 0) {
        return false;
    }
    QStringView answer = reply.mid(dollar + 1);
    const qsizetype hash = answer.indexOf(u'#');
    if (hash >= 0) {
        answer = answer.left(hash);
    }
    // The first character after the '$' is skipped: "$ ok#x" leaves " ok", whose characters 1 and
    // 2 are "ok".
    return answer.mid(1, 2) == u"ok";
}

} // namespace moravel::online
