// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/operations.h"
#include "online/wireformat.h"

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

} // namespace

// Every reply parser on any reply, read as both charsets: none may crash, and each
// keeps its documented failure value and its line count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The reply is decoded once with decodeReply's default and once as UTF-8, and every parser
    // runs on both.
    for (const QString &reply :
         {decodeReply(bytes), decodeReply(bytes, "text/plain; charset=utf-8")}) {
        const int created = parseAccCreate(reply);
        // The create result must stay between Created and CreateFailed inclusive.
        check(created >= Created && created <= CreateFailed);
        const auto login = parseAccLogin(reply, QStringLiteral("Bob"), QStringLiteral("pw"));
        // A failed login must return exactly the defaults built from the given nick and password.
        // Either way, the nick must be the one passed in.
        check(login.ok ||
              login.value == loginDefaults(QStringLiteral("Bob"), QStringLiteral("pw")));
        check(login.value.Nick == QLatin1String("Bob"));
        for (const auto &number :
             {parseAccMembers(reply), parseAccPlace(reply), parseWtWrite(reply)}) {
            // For these numeric replies, −1 marks failure and a success is never negative.
            check(number.ok ? number.value >= 0 : number.value == -1);
        }
        const auto count = parseWtCount(reply);
        // Failure leaves the value at zero for the count and the balance, and at a default
        // TKyxGame for the game.
        check(count.ok || count.value == 0);
        const auto balance = parseAccBalanceRead(reply);
        check(balance.ok || balance.value == 0);
        const auto game = parseAccGameRead(reply);
        check(game.ok || game.value == TKyxGame());
        // These parsers only need to run without crashing; their results are not checked.
        parseAccTop10Read(reply);
        parseAccInfoRead(reply);
        const auto lines = parseWtRead(reply, 35);
        // Every line read must keep the requested GID of 35 and have a nick.
        for (const TKyxRecord &line : lines.value) {
            check(line.GID == 35 && !line.Nick.isEmpty());
        }
        const auto stat = parseStatRead(reply, 35);
        check(stat.value.GID == 35);
        parseStatAnswer(reply);
        const auto news = parseNewsNumber(reply);
        // A news number is from 0 to 99999, and 0 on failure.
        check(news.ok ? news.value >= 0 && news.value <= 99999 : news.value == 0);
        parseAccGameWrite(reply);
        // The record list never goes past the requested limit of 10.
        check(recordList(reply, 10).size() <= 10);
        if (const auto record = firstDollarRecord(reply)) {
            // A dollar record must not contain the '$' that delimits it.
            check(!record->contains(u'$'));
        }
        for (const QString &token : recordTokens(reply)) {
            parseReal(token);
        }
    }
    return 0;
}
