// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "http/formbody.h"
#include "online/addresscipher.h"
#include "services/accounts.h"
#include "services/fields.h"
#include "services/musik.h"
#include "services/publicfiles.h"
#include "store/sqlstore.h"

#include <gtest/gtest.h>

using namespace moravel::server;

namespace {

TEST(FormBody, CutsPairsAndRefusesBrokenKeys)
{
    const auto pairs = splitFormBody("nick=Ann&pw=a%20b&label0=0&flag");
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), 4);
    EXPECT_EQ((*pairs)[1].key, "pw");
    EXPECT_EQ((*pairs)[1].value, "a%20b");
    EXPECT_EQ((*pairs)[3].key, "flag");
    EXPECT_TRUE((*pairs)[3].value.isEmpty());
    // A value may hold '=' here; the field rules refuse it later.
    EXPECT_EQ(splitFormBody("a=b=c")->first().value, "b=c");
    for (const QByteArray &body : {QByteArray("=x"), QByteArray("a=1&a=2"), QByteArray("a b=1"),
                                   QByteArray("a=1&&b=2"), QByteArray("%ZZ=1")}) {
        EXPECT_FALSE(splitFormBody(body)) << body.toStdString();
    }
    EXPECT_FALSE(splitFormBody(QByteArray("a=1").repeated(2) + "&b=1", 1));
}

TEST(FormBody, DecodesEachFormItsOwnWay)
{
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
    for (const Case &c : cases) {
        EXPECT_EQ(decodeFormValue(c.wire, c.form), c.text) << c.wire.toStdString();
    }
}

TEST(Fields, ValuesNumbersAndNicks)
{
    EXPECT_TRUE(isCleanValue(u"Москва", false));
    EXPECT_TRUE(isCleanValue(u"I play cards", true));
    for (const char16_t *bad : {u"a$b", u"a*b", u"a~b", u"a#b", u"a&b", u"a=b", u"a\tb", u"漢"}) {
        EXPECT_FALSE(isCleanValue(bad, true));
    }
    EXPECT_FALSE(isCleanValue(u"a b", false));

    EXPECT_TRUE(isValidNick(u"Ann_(1).x@!"));
    for (const char16_t *bad : {u"A", u"abcdefghijklm", u"a/b", u"Анна", u"a b"}) {
        EXPECT_FALSE(isValidNick(bad));
    }

    EXPECT_EQ(parseInteger(u"-5"), -5);
    EXPECT_EQ(parseInteger(u"2147483647"), 2147483647);
    for (const char16_t *bad : {u"", u"2147483648", u"5x", u"+5", u"1.5", u" 5"}) {
        EXPECT_FALSE(parseInteger(bad));
    }
    EXPECT_EQ(parseReal(u"12.5"), 12.5);
    EXPECT_EQ(parseReal(u"12,5"), 12.5);
    EXPECT_FALSE(parseReal(u"nan"));
    EXPECT_FALSE(parseReal(u"1e300"));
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
    EXPECT_EQ(jpegSize(jpeg), (std::pair{200, 250}));
    // A DHT segment (C4) is not a frame header.
    EXPECT_EQ(jpegSize(QByteArray::fromHex("FFD8"
                                           "FFC40004AAAA"
                                           "FFC2000B08"
                                           "0010"
                                           "0020")),
              (std::pair{32, 16}));
    for (const QByteArray &bad :
         {QByteArray("GIF89a"), QByteArray::fromHex("FFD8FFE0"),
          QByteArray::fromHex("FFD8FFE00001"), QByteArray::fromHex("FFD8FFC0000B08")}) {
        EXPECT_FALSE(jpegSize(bad)) << bad.toHex().toStdString();
    }
}

TEST(PublicFiles, DirectoryValuesDecipherToTheServices)
{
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
    ASSERT_TRUE(PasswordHasher::initialise());
    QString error;
    auto store = SqlStore::open({SqlDialect::Sqlite, QStringLiteral(":memory:"), {}}, &error);
    ASSERT_TRUE(store) << error.toStdString();
    CredentialCache cache;
    AccountService service(*store, cache);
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
        ASSERT_GT(dollar, 0) << reply.toStdString();
        const QByteArray status = reply.left(dollar);
        EXPECT_TRUE(status == "no" || status == "er") << body.toStdString();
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
    const QByteArray first = PasswordHasher::hash(QStringLiteral("secret"));
    const QByteArray second = PasswordHasher::hash(QStringLiteral("secret"));
    ASSERT_NE(first, second); // salted
    CredentialCache cache;
    EXPECT_TRUE(cache.verify(QStringLiteral("ann"), QStringLiteral("secret"), first));
    EXPECT_FALSE(cache.verify(QStringLiteral("ann"), QStringLiteral("Secret"), first));
    // The password changed elsewhere: the old one must not pass on the cached entry.
    const QByteArray changed = PasswordHasher::hash(QStringLiteral("newpass"));
    EXPECT_FALSE(cache.verify(QStringLiteral("ann"), QStringLiteral("secret"), changed));
    EXPECT_TRUE(cache.verify(QStringLiteral("ann"), QStringLiteral("newpass"), changed));
    // An expired entry is checked again, not trusted.
    CredentialCache shortLived(-1);
    EXPECT_TRUE(shortLived.verify(QStringLiteral("ann"), QStringLiteral("secret"), first));
    EXPECT_FALSE(shortLived.verify(QStringLiteral("ann"), QStringLiteral("secret"), changed));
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
    EXPECT_FALSE(byteRange("bytes=0-", 0)) << "an empty file has no bytes to give";
}

} // namespace
} // namespace moravel::server
