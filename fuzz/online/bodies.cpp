// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/operations.h"
#include "online/wireformat.h"

#include <QUrlQuery>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace moravel::online;

namespace {

// Aborts on a failed condition, which the fuzzer records as a crash.
void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// What the service reads back from a list-form value.
QByteArray formDecoded(QByteArray value)
{
    // Turns '+' into a space before percent-decoding, so an escaped %2B stays a plus; for example,
    // "a+b%2B" becomes "a b+".
    value.replace('+', ' ');
    return QByteArray::fromPercentEncoding(value);
}

} // namespace

// Body builders round trip: a value either is refused or comes back unchanged from the
// body, and never adds a pair or a field separator.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString value =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The same value is tried under each of the three charsets, in both form kinds.
    for (Charset charset : {Charset::Word, Charset::Token, Charset::Text}) {
        const bool allowed = valueRefusal(value, charset).isEmpty();
        FormBody list(FormKind::List);
        // The value sits between two fixed pairs, so it is the second of three '&'-separated
        // pairs.
        list.fixed("a", "1").text("v", value, charset).fixed("b", "2");
        FormBody plain(FormKind::Plain);
        plain.fixed("a", "1").text("v", value, charset).fixed("b", "2");
        // Both form kinds must agree on whether the value is refused.
        check(list.ok() == plain.ok());
        if (!list.ok()) {
            // A refused value must be one that valueRefusal also refuses. The one exception is
            // "#", which the body may refuse even though valueRefusal lets it through.
            check(!allowed || value == QLatin1String("#"));
            continue;
        }
        const QList<QByteArray> pairs = list.body().split('&');
        check(pairs.size() == 3);
        // mid(2) drops the "v=" in front of the value.
        const QByteArray sent = formDecoded(pairs[1].mid(2));
        // An accepted "#" reads back as empty. Any other accepted value reads back as its exact
        // UTF-8 bytes.
        check(value == QLatin1String("#") ? sent.isEmpty() : sent == value.toUtf8());
        check(plain.body().split('&').size() == 3);
        // None of $ * ~ # = may appear raw in the encoded value in either form kind.
        for (char separator : QByteArray("$*~#=")) {
            check(!pairs[1].mid(2).contains(separator) &&
                  !plain.body().split('&')[1].mid(2).contains(separator));
        }
    }

    TKyxUser user;
    user.Nick = user.City = user.Country1 = value;
    user.Pw = QStringLiteral("secret");
    // The value goes into three account fields. Creation must either report an error or build a
    // body with exactly 13 '&', so the value added no pair.
    const WebRequest create = accCreateRequest(user);
    check(create.ok() == create.error.isEmpty());
    check(!create.ok() || create.body.count('&') == 13);
    TInfo14 info;
    info.About = value;
    const WebRequest save = accInfoSaveRequest(QStringLiteral("Bob"), info, QStringLiteral("pw"));
    // Saving the info with the value in About must keep exactly 16 '&' in the body.
    check(!save.ok() || save.body.count('&') == 16);
    // A real that parses and then formats must parse again.
    if (const auto real = parseReal(value)) {
        if (const auto text = formatReal(*real)) {
            check(parseReal(QString::fromLatin1(*text)).has_value());
        }
    }
    return 0;
}
