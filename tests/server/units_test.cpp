// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "http/formbody.h"
#include "online/addresscipher.h"
#include "online/operations.h"
#include "online/ratedplay.h"
#include "services/accounts.h"
#include "services/fields.h"
#include "services/musik.h"
#include "services/newspage.h"
#include "services/publicfiles.h"
#include "services/ratedplay.h"
#include "services/replies.h"
#include "services/requestfields.h"
#include "store/sqlstore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moravel::server;

namespace {

TEST(FormBody, CutsPairsAndRefusesBrokenKeys)
{
    // The body splits into four pairs. The second keeps its value still percent-encoded, so
    // decoding is left to a later step. A bare key such as "flag" gives an empty value instead of
    // a refusal.
    const auto pairs = splitFormBody("nick=Ann&pw=a%20b&label0=0&flag");
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), 4);
    EXPECT_EQ((*pairs)[1].key, "pw");
    EXPECT_EQ((*pairs)[1].value, "a%20b");
    EXPECT_EQ((*pairs)[3].key, "flag");
    EXPECT_TRUE((*pairs)[3].value.isEmpty());
    // A value may hold '=' here; the field rules refuse it later.
    EXPECT_EQ(splitFormBody("a=b=c")->first().value, "b=c");
    // Each of these bodies is refused as a whole: an empty key, a key given twice, a blank inside
    // a key, an empty pair between two '&', and a key whose percent escape is not hex.
    for (const QByteArray &body : {QByteArray("=x"), QByteArray("a=1&a=2"), QByteArray("a b=1"),
                                   QByteArray("a=1&&b=2"), QByteArray("%ZZ=1")}) {
        EXPECT_FALSE(splitFormBody(body)) << body.toStdString();
    }
    // "a=1a=1&b=1" splits into two pairs, key "a" with value "1a=1" and key "b". A second argument
    // of 1 makes the call fail on it, though the same body holds nothing the one-argument cases
    // above refuse.
    EXPECT_FALSE(splitFormBody(QByteArray("a=1").repeated(2) + "&b=1", 1));
}

TEST(FormBody, DecodesEachFormItsOwnWay)
{
    // Each case pairs raw wire bytes with the form they arrive in. The text is the expected
    // result, or nullopt when decoding must fail.
    struct Case {
        QByteArray wire;
        BodyForm form;
        std::optional<QString> text;
    };
    const Case cases[] = {
        // Plain: Windows-1251 bytes as they are, '+' and '%' included.
        {"\xcc\xee\xf1\xea\xe2\xe0", BodyForm::Plain, QStringLiteral("Москва")},
        {"a+b%20", BodyForm::Plain, QStringLiteral("a+b%20")},
        // List: UTF-8 percent-encoded, '+' is a blank.
        {"%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B0", BodyForm::List, QStringLiteral("Москва")},
        {"I+play%21", BodyForm::List, QStringLiteral("I play!")},
        {"%41%4a*-._", BodyForm::List, QStringLiteral("AJ*-._")},
        {"%4", BodyForm::List, std::nullopt},
        {"%G0", BodyForm::List, std::nullopt},
        {"%FF%FE", BodyForm::List, std::nullopt}, // not UTF-8
    };
    // Plain passes the bytes through untouched, so '+' and '%' stay literal. List fails as a
    // whole, with no partial text, on a cut-short escape such as "%4", a non-hex digit, or escapes
    // that do not form UTF-8.
    for (const Case &c : cases) {
        EXPECT_EQ(decodeFormValue(c.wire, c.form), c.text) << c.wire.toStdString();
    }
}

// A body names its operation by the first listed key it holds, whatever the order in the body,
// and its values are decoded in that operation's form.
TEST(ServiceRequest, TheFirstListedKeyNamesTheOperationAndItsForm)
{
    struct Case {
        QByteArray body;
        QByteArray operation;
        QByteArray refusal;              // empty when the body is read
        std::optional<QString> valueOfB; // as decoded, when read
    };
    // In the first case "a" is listed before "b", so OpA is chosen even though "b" comes first in
    // the body. Its Plain form leaves b's value as "x%41". Alone, "b" chooses OpB, and List
    // decodes the same text to "xA".
    const Case cases[] = {
        {"b=x%41&a=1", "OpA", {}, QStringLiteral("x%41")},
        {"b=x%41", "OpB", {}, QStringLiteral("xA")},
        {"c=1&b=I+play", "OpB", {}, QStringLiteral("I play")},
        {"c=1", "unknown", reply::UnknownOperation, {}},
        {"", "unknown", reply::UnknownOperation, {}},
        {"b=1&b=2", "unknown", reply::BadRequest, {}},
        {"b=%G1", "OpB", reply::BadRequest, {}},
        {"b=1&c=%G1", "OpB", reply::BadRequest, {}}, // every value, not only the key's
    };
    // A body with no listed key, the empty one included, is an UnknownOperation. A repeated key
    // fails splitting, so it is a BadRequest with no operation named. A bad escape in any value is
    // a BadRequest after the operation is chosen.
    for (const Case &c : cases) {
        const ServiceRequest request =
            readRequest(c.body, {{"a", "OpA", BodyForm::Plain}, {"b", "OpB", BodyForm::List}});
        EXPECT_EQ(request.operation, c.operation) << c.body.toStdString();
        EXPECT_EQ(request.refusal, c.refusal) << c.body.toStdString();
        // Fields are present exactly when there is no refusal, so a refused request never carries
        // half-read values.
        ASSERT_EQ(request.fields.has_value(), c.refusal.isEmpty()) << c.body.toStdString();
        if (request.fields) {
            EXPECT_EQ(request.fields->text("b"), c.valueOfB) << c.body.toStdString();
        }
    }
}

TEST(Fields, ValuesNumbersAndNicks)
{
    EXPECT_TRUE(isCleanValue(u"Москва", false));
    EXPECT_TRUE(isCleanValue(u"I play cards", true));
    // Each of these is refused even with blanks allowed: the listed punctuation, a tab and the
    // ideograph.
    for (const char16_t *bad : {u"a$b", u"a*b", u"a~b", u"a#b", u"a&b", u"a=b", u"a\tb", u"漢"}) {
        EXPECT_FALSE(isCleanValue(bad, true));
    }
    EXPECT_FALSE(isCleanValue(u"a b", false));

    // Nicks of one letter and of thirteen letters are both refused, while this eleven-character
    // nick passes. So the length limits lie between those counts. Cyrillic letters, '/' and a
    // blank are refused, while '_', '(', ')', '.', '@' and '!' pass.
    EXPECT_TRUE(isValidNick(u"Ann_(1).x@!"));
    for (const char16_t *bad : {u"A", u"abcdefghijklm", u"a/b", u"Анна", u"a b"}) {
        EXPECT_FALSE(isValidNick(bad));
    }

    // parseInteger accepts values up to 2147483647 and refuses the next one. It also refuses a
    // leading '+', blanks, a fraction, trailing letters and empty text.
    EXPECT_EQ(parseInteger(u"-5"), -5);
    EXPECT_EQ(parseInteger(u"2147483647"), 2147483647);
    for (const char16_t *bad : {u"", u"2147483648", u"5x", u"+5", u"1.5", u" 5"}) {
        EXPECT_FALSE(parseInteger(bad));
    }
    // A comma and a dot both work as the decimal separator. "nan" and a value as large as 1e300
    // are refused.
    EXPECT_EQ(parseReal(u"12.5"), 12.5);
    EXPECT_EQ(parseReal(u"12,5"), 12.5);
    EXPECT_FALSE(parseReal(u"nan"));
    EXPECT_FALSE(parseReal(u"1e300"));
    // formatReal keeps the three decimals of 123456789.125 without going to exponent form, yet
    // prints 0.000001 as "0". So it rounds to fewer than six decimals.
    EXPECT_EQ(formatReal(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(formatReal(0.000001), QStringLiteral("0"));
    EXPECT_EQ(formatReal(123456789.125), QStringLiteral("123456789.125"));
}

TEST(PublicFiles, JpegSizeFromTheFrameHeader)
{
    // SOI, an APP0 segment, SOF0 with height 250 and width 200.
    const QByteArray jpeg = QByteArray::fromHex("FFD8"
                                                "FFE00004AAAA"
                                                "FFC0000B08"
                                                "00FA"
                                                "00C8"
                                                "0301");
    // The pair is (width, height), the reverse of the order in which the frame header stores them.
    EXPECT_EQ(jpegSize(jpeg), (std::pair{200, 250}));
    // A DHT segment (C4) is not a frame header.
    EXPECT_EQ(jpegSize(QByteArray::fromHex("FFD8"
                                           "FFC40004AAAA"
                                           "FFC2000B08"
                                           "0010"
                                           "0020")),
              (std::pair{32, 16}));
    // Refused: data without the JPEG start marker, a marker cut short, a segment whose length
    // field does not fit, and a frame header that ends before its height and width.
    for (const QByteArray &bad :
         {QByteArray("GIF89a"), QByteArray::fromHex("FFD8FFE0"),
          QByteArray::fromHex("FFD8FFE00001"), QByteArray::fromHex("FFD8FFC0000B08")}) {
        EXPECT_FALSE(jpegSize(bad)) << bad.toHex().toStdString();
    }
}

TEST(PublicFiles, DirectoryValuesDecipherToTheServices)
{
    // Each address value is the base URL plus its service path, passed through encipherAddress.
    // Entries are joined by '#'. With these two flags the document ends with a bare CTGamesPause
    // entry.
    const QByteArray document = directoryDocument(QStringLiteral("http://h:1"), false, true);
    EXPECT_EQ(
        document,
        "AccPath=" + moravel::online::encipherAddress(QStringLiteral("http://h:1/acc")) +
            "#StatPath=" + moravel::online::encipherAddress(QStringLiteral("http://h:1/stat")) +
            "#WTGamesPatt=" + moravel::online::encipherAddress(QStringLiteral("http://h:1/wt")) +
            "#CTGamesPause#");
}

// Whatever the refusal, only its status part may hold a marker: a client that looks for "ok",
// "no" or "is" anywhere must not read success out of a refusal's text.
TEST(AccountService, RefusalsCarryNoMarkerOutsideTheirStatus)
{
    // Hashing needs the hasher initialised first. The store is an in-memory SQLite database, so
    // every run starts empty.
    ASSERT_TRUE(PasswordHasher::initialise());
    QString error;
    auto store = SqlStore::open({SqlDialect::Sqlite, QStringLiteral(":memory:"), {}}, &error);
    ASSERT_TRUE(store) << error.toStdString();
    CredentialCache cache;
    AccountService service(*store, cache);
    // Ann and Bob are created first, so refusals that name an existing nick get past the lookup
    // and fail on later checks.
    ASSERT_EQ(service
                  .handle("nick=Ann&pw=secret&city=Tver&country1=Russia&country2=1-001&sex=W&"
                          "email=a@b&dater=01.01.2020")
                  .body,
              "ok$");
    ASSERT_EQ(service
                  .handle("nick=Bob&pw=secret&city=Tver&country1=Russia&country2=1-001&sex=M&"
                          "email=a@b&dater=01.01.2020")
                  .body,
              "ok$");
    // These bodies range from ones that fail before any operation is found to ones that reach an
    // operation and fail its own checks, so every refusal path is covered.
    const QByteArray refused[] = {
        "",
        "x=1",
        "a=1&a=1",
        "nick=Ann&pw=%ZZ&label0=0",
        "nick=Ann&pw=bad&label0=0",
        "nick=A$n&pw=secret&city=Tver&country1=R&country2=1-001&sex=M&email=a&dater=1",
        "nick=Bob&labelkyxsave=0&R04=5",
        "nick=Bob&labelkyxsave=0&R04=0&from=Ann&pw=secret",
        "nick=Bob&labelkyxsave=0&R04=5&from=Ann&pw=secret",
        "nick=Cyd&labelkyxsave=0&R04=5&from=Ann&pw=secret",
        "nick=Cyd&labelinforead=0",
        "crdmorvrating=x",
        "nick=Ann&pw=secret&crdmorvkon=x"};
    for (const QByteArray &body : refused) {
        const QByteArray reply = service.handle(body).body;
        const qsizetype dollar = reply.indexOf('$');
        // The '$' must exist and not be first, so every refusal has a non-empty status part.
        ASSERT_GT(dollar, 0) << reply.toStdString();
        const QByteArray status = reply.left(dollar);
        EXPECT_TRUE(status == "no" || status == "er") << body.toStdString();
        // Everything from the '$' on is searched for each marker as a plain substring. Even a
        // marker inside a longer word would fail the test.
        const QByteArray rest = reply.mid(dollar);
        for (const char *marker : {"ok", "no", "is"}) {
            EXPECT_FALSE(rest.contains(marker))
                << body.toStdString() << " -> " << reply.toStdString();
        }
    }
}

TEST(CredentialCache, AnEntryCountsOnlyForTheHashItWasCheckedAgainst)
{
    ASSERT_TRUE(PasswordHasher::initialise());
    // Two hashes of one password differ, so a cached entry must be tied to the exact hash it was
    // checked against, not to the password alone.
    const QByteArray first = PasswordHasher::hash(QStringLiteral("secret"));
    const QByteArray second = PasswordHasher::hash(QStringLiteral("secret"));
    ASSERT_NE(first, second); // salted
    CredentialCache cache;
    EXPECT_TRUE(cache.verify(QStringLiteral("ann"), QStringLiteral("secret"), first));
    EXPECT_FALSE(cache.verify(QStringLiteral("ann"), QStringLiteral("Secret"), first));
    // The password changed elsewhere: the old one must not pass on the cached entry.
    const QByteArray changed = PasswordHasher::hash(QStringLiteral("newpass"));
    // The entry cached for "secret" against the first hash does not count for the changed hash.
    // The check falls back to hashing and fails.
    EXPECT_FALSE(cache.verify(QStringLiteral("ann"), QStringLiteral("secret"), changed));
    EXPECT_TRUE(cache.verify(QStringLiteral("ann"), QStringLiteral("newpass"), changed));
    // An expired entry is checked again, not trusted.
    CredentialCache shortLived(-1);
    // With -1 as the first argument, the entry this call stores is already expired by the next
    // call. That call is checked afresh against the changed hash.
    EXPECT_TRUE(shortLived.verify(QStringLiteral("ann"), QStringLiteral("secret"), first));
    EXPECT_FALSE(shortLived.verify(QStringLiteral("ann"), QStringLiteral("secret"), changed));
}

// A stored record and the record the game would write after booking or settling it.
GameState storedAt(qint64 kon, double rating, bool booked = false, qint64 cycleGames = 0)
{
    // Best 120, two sessions and a cycle score of 130 are fixed values. The settlements below are
    // worked out from them.
    GameState state;
    state.row.kon = kon;
    state.row.rating = rating;
    state.row.best = 120;
    state.row.sessions = 2;
    state.booked = booked;
    state.cycleGames = cycleGames;
    state.cycleScore = 130;
    return state;
}

GameRow booked(const GameState &s)
{
    // A booking raises Kon by one and charges the rating through bookedRating. It also zeroes KonL
    // and the score.
    GameRow row = s.row;
    row.kon = s.row.kon + 1;
    row.rating = moravel::online::bookedRating(int(s.row.kon), s.row.rating);
    row.konl = 0;
    row.score = 0;
    return row;
}

GameRow settled(const GameState &s, int result, qint64 konl, qint64 score)
{
    // A settlement keeps Kon, moves the rating through settledRating with the match result, and
    // writes the given KonL and score.
    GameRow row = s.row;
    row.rating = moravel::online::settledRating(int(s.row.kon), s.row.rating, result);
    row.konl = konl;
    row.score = score;
    return row;
}

TEST(RatedPlayRules, BookingsAndSettlementsPassAndNothingElse)
{
    const GameState fresh;
    const GameState nineteen = storedAt(19, 50);
    // Kon 20 after a booking from 19 games at rating 50, with seven games into the cycle.
    // lastOfCycle is the same with nineteen games done, so its next settlement is the cycle's
    // twentieth.
    const GameState bookedTwenty = storedAt(20, moravel::online::bookedRating(19, 50), true, 7);
    const GameState lastOfCycle = storedAt(20, moravel::online::bookedRating(19, 50), true, 19);
    struct Case {
        const char *what;
        GameState stored;
        GameRow wanted;
        bool accepted;
    };
    // For the settlement won by 40, KonL 8 is the stored seven cycle games plus one, and the score
    // 170 is 130 plus 40. The loss by 880 gives 130 - 880 = -750. Results of 890 and 45 are
    // refused even with consistent counters.
    std::vector<Case> cases = {
        {"the first booking (-999.95)", fresh, booked(fresh), true},
        {"a booking at 19 games and 50 (-2.4025)", nineteen, booked(nineteen), true},
        {"a settlement won by 40 (49.5975)", bookedTwenty, settled(bookedTwenty, 40, 8, 170), true},
        {"a settlement lost by 880", bookedTwenty, settled(bookedTwenty, -880, 8, -750), true},
        {"a settlement of 890", bookedTwenty, settled(bookedTwenty, 890, 8, 1020), false},
        {"a settlement of 45, no match's result", bookedTwenty, settled(bookedTwenty, 45, 8, 175),
         false},
        {"a settlement without a booking", nineteen, settled(nineteen, 40, 1, 40), false},
        {"the same booking again", bookedTwenty, bookedTwenty.row, true},
    };
    // Each case pushed below changes one field of an otherwise valid write, so a refusal points to
    // that field alone.
    GameRow twice = booked(nineteen);
    twice.kon = 21;
    cases.push_back({"Kon up by two", nineteen, twice, false});
    GameRow noDeduction = booked(nineteen);
    noDeduction.rating = 50;
    cases.push_back({"a booking that charges nothing", nineteen, noDeduction, false});
    GameRow fewer = nineteen.row;
    fewer.kon = 18;
    cases.push_back({"Kon down", nineteen, fewer, false});
    GameRow earlyEnd = settled(bookedTwenty, 40, 0, 0);
    earlyEnd.sessions = 3;
    // KonL 0 with sessions 3 marks a completed cycle. Only seven games had been played, so the
    // completion is refused.
    cases.push_back({"a cycle completed at its 8th game", bookedTwenty, earlyEnd, false});
    GameRow end = settled(lastOfCycle, 40, 0, 0);
    end.sessions = 3;
    end.best = 170;
    // Nineteen cycle games plus this one complete the cycle. Best may then rise to 170, the cycle
    // score of 130 plus 40.
    cases.push_back({"the 20th game completes the cycle", lastOfCycle, end, true});
    GameRow betterBest = settled(bookedTwenty, 40, 8, 170);
    betterBest.best = 5000;
    cases.push_back({"Best raised inside a cycle", bookedTwenty, betterBest, false});
    GameRow r1Only = nineteen.row;
    r1Only.r1 = 7;
    r1Only.r2 = QStringLiteral("note");
    // Changing only R1 and R2 is accepted with Kon and rating untouched, so these two fields sit
    // outside the booking rules.
    cases.push_back({"only R1 and R2 change", nineteen, r1Only, true});
    GameRow konl20 = settled(bookedTwenty, 40, 20, 170);
    // After seven cycle games the settlement must carry KonL 8. A KonL of 20 is refused.
    cases.push_back({"KonL 20", bookedTwenty, konl20, false});

    for (const Case &c : cases) {
        QString why;
        const auto next = checkGameWrite(c.stored, c.wanted, &why);
        EXPECT_EQ(next.has_value(), c.accepted) << c.what << ": " << why.toStdString();
        if (!c.accepted) {
            // Every refusal must give a reason, since why is the only account of what failed.
            EXPECT_FALSE(why.isEmpty()) << c.what;
        }
    }
}

TEST(RatedPlayRules, TheServiceCountsTheCycleItself)
{
    QString why;
    const GameState bookedTwenty = storedAt(20, moravel::online::bookedRating(19, 50), true, 7);
    // Settling -40 after seven games gives KonL 8 and a score of 130 - 40 = 90. The returned state
    // clears booked and takes its cycle counters from the write.
    const auto next = checkGameWrite(bookedTwenty, settled(bookedTwenty, -40, 8, 90), &why);
    ASSERT_TRUE(next) << why.toStdString();
    EXPECT_FALSE(next->booked);
    EXPECT_EQ(next->cycleGames, 8);
    EXPECT_EQ(next->cycleScore, 90);

    const GameState last = storedAt(20, moravel::online::bookedRating(19, 50), true, 19);
    GameRow end = settled(last, 20, 0, 0);
    end.sessions = 3;
    const auto completed = checkGameWrite(last, end, &why);
    ASSERT_TRUE(completed) << why.toStdString();
    // The completing result of 20 makes the last cycle score 130 + 20 = 150. Both running counters
    // reset to 0, and the row keeps sessions 3.
    EXPECT_EQ(completed->lastCycleScore, 150);
    EXPECT_EQ(completed->cycleGames, 0);
    EXPECT_EQ(completed->cycleScore, 0);
    EXPECT_EQ(completed->row.sessions, 3);
}

TEST(NewsPage, TheMarkerCarriesTheNewestNumberBeforeAnyText)
{
    const auto numberOf = [](const QList<NewsItem> &items) {
        // The page is read back with the client's own parser. An empty list must still parse, as
        // number 0 with ok set.
        return moravel::online::parseNewsNumber(QString::fromUtf8(newsPage(items)));
    };
    EXPECT_EQ(numberOf({}).value, 0);
    EXPECT_TRUE(numberOf({}).ok);
    const QList<NewsItem> items = {
        {12, QStringLiteral("2026-12-13T09:00:00Z"), QStringLiteral("KyxNews99999 <script>")},
        {11, QStringLiteral("2026-12-12T09:00:00Z"), QStringLiteral("Новости")}};
    // The number comes from the marker before any item text. The lookalike marker inside the first
    // item's text is not read, and 12, the highest number, is.
    EXPECT_EQ(numberOf(items).value, 12);
    const QString page = QString::fromUtf8(newsPage(items));
    // Item text is HTML-escaped, while Cyrillic text passes through as UTF-8.
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(page.contains(QStringLiteral("Новости")));
}

TEST(CredentialCache, GuessesAreThrottledPerAccountWithoutLockingOutASession)
{
    ASSERT_TRUE(PasswordHasher::initialise());
    const QByteArray hash = PasswordHasher::hash(QStringLiteral("secret"));
    const QByteArray other = PasswordHasher::hash(QStringLiteral("hidden"));
    // The third argument, 3, is the count of wrong guesses after which a fresh password check for
    // the account waits. The last argument is the length of that wait.
    CredentialCache cache(60'000, 1000, 3, 60'000);
    // This success caches ann's entry for the hash. After the guesses, the same password passes
    // without a fresh check.
    EXPECT_TRUE(cache.verify(QStringLiteral("ann"), QStringLiteral("secret"), hash));
    for (int guess = 0; guess < 3; ++guess) {
        EXPECT_FALSE(cache.verify(QStringLiteral("ann"), QStringLiteral("guess"), hash));
    }
    // The right password, not yet remembered for this hash, waits out the window...
    EXPECT_FALSE(cache.verify(QStringLiteral("ann"), QStringLiteral("hidden"), other));
    // ...while the session that already signed in goes on, and other accounts are untouched.
    EXPECT_TRUE(cache.verify(QStringLiteral("ann"), QStringLiteral("secret"), hash));
    // Throttling is per account, so Bob's first check is unaffected by Ann's guesses.
    EXPECT_TRUE(cache.verify(QStringLiteral("bob"), QStringLiteral("hidden"), other));

    // Fewer wrong guesses than the limit, then a success: the count starts again.
    CredentialCache forgiving(-1, 1000, 3, 60'000); // every check hashes
    // Each round has two wrong guesses and then a success. That makes six wrong guesses in all but
    // never three in a row, so each success resets the count.
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(forgiving.verify(QStringLiteral("cyd"), QStringLiteral("guess"), other));
        EXPECT_FALSE(forgiving.verify(QStringLiteral("cyd"), QStringLiteral("guess"), other));
        EXPECT_TRUE(forgiving.verify(QStringLiteral("cyd"), QStringLiteral("hidden"), other))
            << "round " << round;
    }

    // Once the window has passed, the password is checked again.
    CredentialCache brief(-1, 1000, 1, -1);
    EXPECT_FALSE(brief.verify(QStringLiteral("ann"), QStringLiteral("guess"), hash));
    EXPECT_TRUE(brief.verify(QStringLiteral("ann"), QStringLiteral("secret"), hash));
}

// A store that took a later step first (branches number their steps side by side) still gets
// the earlier one when it opens.
TEST(Migrations, AStepNumberedBelowAnAppliedOneIsStillApplied)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("m.sqlite"));
    QString error;
    // The first open creates the file and applies every migration step, including those numbered
    // above 2.
    ASSERT_TRUE(SqlStore::open({SqlDialect::Sqlite, file, {}}, &error)) << error.toStdString();
    {
        // A separately named connection edits the file without touching the store's own. It must
        // be closed and removed before the store reopens the file.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("m"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // Undo step 2 alone, as a store that never had it.
        for (const char *statement :
             {"DELETE FROM schema_migrations WHERE version = 2", "DROP TABLE wt_lines",
              "DROP TABLE stats", "DROP TABLE news", "ALTER TABLE games DROP COLUMN booked",
              "ALTER TABLE games DROP COLUMN cycle_games",
              "ALTER TABLE games DROP COLUMN cycle_score",
              "ALTER TABLE games DROP COLUMN last_cycle_score",
              "ALTER TABLE ledger DROP COLUMN reason"}) {
            ASSERT_TRUE(query.exec(QString::fromLatin1(statement))) << statement;
        }
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT MAX(version) FROM schema_migrations")));
        ASSERT_TRUE(query.next());
        // A step above 2 is still recorded, so the next open must not decide what to run from the
        // highest version alone.
        EXPECT_GT(query.value(0).toInt(), 2) << "a later step stays applied";
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("m"));
    // Reopening has to find step 2 missing and run it again, recreating its tables and columns.
    auto store = SqlStore::open({SqlDialect::Sqlite, file, {}}, &error);
    ASSERT_TRUE(store) << error.toStdString();
    // The recreated tables answer again: wtCount(135) gives 4, and stats(35) returns a result.
    const auto phone = store->wtCount(135);
    ASSERT_TRUE(phone);
    EXPECT_EQ(*phone, 4);
    EXPECT_TRUE(store->stats(35));
}

} // namespace

namespace moravel::server {
namespace {

TEST(MusikRanges, OneRangeOfBytesIsServedAndTheRestRefused)
{
    struct Case {
        const char *header;
        qint64 first; // -1: refused
        qint64 last;
    };
    // For a 1000-byte file, "bytes=-100" is the last hundred bytes, 900 to 999. A suffix or end
    // past the file is clipped, so "-5000" gives 0 to 999. A start at or past 1000, a reversed
    // range, a zero suffix, several ranges, another unit, a sign or an overflowing number is
    // refused.
    const Case cases[] = {
        {"bytes=0-99", 0, 99},
        {"bytes=10-", 10, 999},
        {"bytes=-100", 900, 999},
        {"bytes=-5000", 0, 999},
        {"bytes=990-5000", 990, 999},
        {" bytes=5-5 ", 5, 5},
        {"bytes=1000-", -1, 0},
        {"bytes=5-4", -1, 0},
        {"bytes=-0", -1, 0},
        {"bytes=0-1,5-6", -1, 0},
        {"items=0-1", -1, 0},
        {"bytes=a-b", -1, 0},
        {"bytes=", -1, 0},
        {"bytes=-", -1, 0},
        {"bytes=+1-2", -1, 0},
        {"bytes=99999999999999999999-", -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        const auto range = byteRange(QByteArray(c.header), 1000);
        if (c.first < 0) {
            EXPECT_FALSE(range);
        } else {
            ASSERT_TRUE(range);
            EXPECT_EQ(range->first, c.first);
            EXPECT_EQ(range->second, c.last);
        }
    }
    // With a size of 0, even an open range starting at 0 is refused.
    EXPECT_FALSE(byteRange("bytes=0-", 0)) << "an empty file has no bytes to give";
}

} // namespace
} // namespace moravel::server
