// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/wireformat.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace moravel::online;

// Tests the helpers that read server replies and build request bodies. A reply has a status part
// before its first '$', followed by '$'-started records. The reading helpers pick numbers, status
// markers, records and tokens out of that shape. FormBody builds URL-encoded bodies in a plain or
// a list form and refuses values whose characters would break a reply. formatReal and parseReal
// carry reals with a dot whatever the locale, and decodeReply turns reply bytes into text
// according to a charset.
TEST(WireFormat, LastDollarNumber)
{
    const struct {
        const char *reply;
        std::optional<int> number;
    } cases[] = {
        {"$123", 123},
        {"$", std::nullopt},    // the final '$' starts nothing
        {"$12$", 12},           // final '$' skipped, the number ends at it
        {"$7$x", std::nullopt}, // only the last usable '$' is tried
        {"ok$5$", 5},           // the server's status in front
        {"no$", std::nullopt},
        {"$-3", std::nullopt}, // digits only
        {"$2147483647", 2147483647},
        {"$2147483648", std::nullopt}, // does not fit
        {"$99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"12", std::nullopt},
        {"$42abc", 42},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(lastDollarNumber(QString::fromLatin1(c.reply)), c.number) << c.reply;
    }
}

TEST(WireFormat, MarkersAreLookedForInTheStatusPartOnly)
{
    const struct {
        const char *reply;
        bool no, ok, refusal;
    } cases[] = {
        {"no$", true, false, true},
        {"ok$Beirut Lebanon 2-026 M none 01.01.2020 xxx xxx xxx 0 0 0$", false, true, false},
        {"$Tver Russia 1-001 M nobody@x.org 01.01.2020 xxx xxx xxx 0 0 0$", false, false, false},
        {"er$bad value$", false, false, true},
        {"none", true, false, true}, // without a '$' the whole reply is the status part
        {"is ok", false, true, false},
        {"", false, false, false},
    };
    for (const auto &c : cases) {
        const QString reply = QString::fromLatin1(c.reply);
        EXPECT_EQ(hasMarker(reply, u"no"), c.no) << c.reply;
        EXPECT_EQ(hasMarker(reply, u"ok"), c.ok) << c.reply;
        EXPECT_EQ(isRefusal(reply), c.refusal) << c.reply;
    }
    EXPECT_FALSE(hasMarker(u"No$", u"no")) << "case matters";
}

TEST(WireFormat, RecordsAndTokens)
{
    // The record runs from the first '$' to the next '$' or to the end. A '$' at the very end
    // starts no record, while '$$' gives an empty one.
    EXPECT_EQ(firstDollarRecord(u"ok$a b$c$"), QStringLiteral("a b"));
    EXPECT_EQ(firstDollarRecord(u"$a b"), QStringLiteral("a b"));
    EXPECT_EQ(firstDollarRecord(u"abc$"), std::nullopt);
    EXPECT_EQ(firstDollarRecord(u"$$x"), QString()); // an empty record is still a record
    // recordTokens splits on blanks and adds an empty token at each end, so the words of 'a b' sit
    // at indexes 1 and 2. tildeTokens does the same with '~'.
    EXPECT_EQ(recordTokens(u"a b"), (QStringList{"", "a", "b", ""}));
    EXPECT_EQ(recordTokens(u" a"), (QStringList{"", "", "a", ""})) << "a leading blank shifts";
    EXPECT_EQ(tildeTokens(u"a b~~c"), (QStringList{"", "a b", "", "c", ""}));

    // A record runs from a '$' to the next '*'. In '$a$b*' both '$' start records that end at the
    // same '*', and a trailing '$' with no '*' adds nothing.
    EXPECT_EQ(recordList(u"xx$5*", 10), QStringList{"5"});
    EXPECT_EQ(recordList(u"$1 a*$2 b*$", 10), (QStringList{"1 a", "2 b"}));
    EXPECT_EQ(recordList(u"$a$b*", 10), (QStringList{"a$b", "b"})) << "a '$' inside starts another";
    QString twelve;
    for (int i = 1; i <= 12; ++i) {
        twelve += QStringLiteral("$%1*").arg(i);
    }
    // With twelve records and a limit of 10, the first ten are kept, so the last one is '10'.
    const QStringList ten = recordList(twelve, 10);
    ASSERT_EQ(ten.size(), 10);
    EXPECT_EQ(ten.back(), QStringLiteral("10"));
    EXPECT_TRUE(recordList(u"no$", 10).isEmpty());
}

TEST(WireFormat, HashAnswer)
{
    const struct {
        const char *reply;
        bool ok;
    } cases[] = {
        {"$ ok#", true},  {"ok$ ok#", true},     {"$xok", true},       {"$ok#", false},
        {"$ o#k", false}, {"$ ok$", true},       {"$ no#", false},     {"ok$", false},
        {"", false},      {"$ ok#$ no#", false}, {"$ no#$ ok#", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(hashAnswer(QString::fromLatin1(c.reply)), c.ok) << c.reply;
    }
}

TEST(WireFormat, RealsGoOutWithADotWhateverTheLocale)
{
    const QLocale saved;
    // A locale with a decimal comma shows that formatReal ignores the default locale. The saved
    // default is restored at the end.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); // decimal comma
    EXPECT_EQ(formatReal(12.5), QByteArray("12.5"));
    // Magnitudes under 0.00001 come out as '0' with no sign, while 0.00001 itself and -0.000123
    // keep their digits.
    EXPECT_EQ(formatReal(0.000009), QByteArray("0"));
    EXPECT_EQ(formatReal(-0.000009), QByteArray("0"));
    // Written without an exponent, so that the reading rule gets them back.
    EXPECT_EQ(formatReal(0.00001), QByteArray("0.00001"));
    EXPECT_EQ(formatReal(-0.000123), QByteArray("-0.000123"));
    EXPECT_EQ(formatReal(1e16), QByteArray("10000000000000000"));
    // Each listed value, read back with parseReal, equals the value written.
    for (double value : {0.00001, -0.000123, 1e16, 12.5, 123456789.125, -7.0, 2.5e-5}) {
        EXPECT_DOUBLE_EQ(parseReal(QString::fromLatin1(*formatReal(value))).value(), value);
    }
    EXPECT_EQ(formatReal(-3.25), QByteArray("-3.25"));
    // 1/3 comes out with 15 significant digits. NaN and infinity cannot be written and give no
    // result.
    EXPECT_EQ(formatReal(1.0 / 3), QByteArray("0.333333333333333"));
    EXPECT_EQ(formatReal(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(formatReal(std::numeric_limits<double>::infinity()), std::nullopt);

    const struct {
        const char *token;
        std::optional<double> value;
    } reads[] = {
        {"12.5", 12.5},
        {"12,5", 12.5},
        {"", 0.0},
        {"-7", -7.0},
        {"3", 3.0},
        {"1.2.3", std::nullopt},
        {"abc", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto &r : reads) {
        EXPECT_EQ(parseReal(QString::fromLatin1(r.token)), r.value) << r.token;
    }
    QLocale::setDefault(saved);
}

TEST(WireFormat, BodiesInBothForms)
{
    FormBody plain(FormKind::Plain);
    // Plain form keeps a blank as a raw byte and joins fields with '&'. The number and the real
    // are written as bare digits, the real with a dot.
    plain.text("about", QStringLiteral("I play"), Charset::Text).number("n", -5).real("r", 12.5);
    EXPECT_EQ(plain.body(), QByteArray("about=I play&n=-5&r=12.5")) << "a raw 0x20 in plain form";

    FormBody list(FormKind::List);
    list.text("about", QStringLiteral("I play"), Charset::Text).fixed("label0", "0");
    // List form writes the same blank as '+'.
    EXPECT_EQ(list.body(), QByteArray("about=I+play&label0=0"));

    // Cyrillic goes as Windows-1251 bytes in plain form and as UTF-8 escapes in a list.
    const QString moscow = QString::fromUtf8("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0");
    EXPECT_EQ(FormBody(FormKind::Plain).text("city", moscow, Charset::Word).body(),
              QByteArray("city=\xCC\xEE\xF1\xEA\xE2\xE0"));
    EXPECT_EQ(FormBody(FormKind::List).text("city", moscow, Charset::Word).body(),
              QByteArray("city=%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B0"));

    // percentEncode keeps letters, digits, '*', '-', '.' and '_', turns a blank into '+', and
    // escapes everything else as upper-case %XX, '~', '%' and '+' included.
    EXPECT_EQ(percentEncode("aZ09*-._ ~!@(),/%+\x01\xFF"),
              QByteArray("aZ09*-._+%7E%21%40%28%29%2C%2F%25%2B%01%FF"));

    // The lone '#' of an empty record text goes out empty; the '*' ends a result.
    FormBody result(FormKind::Plain);
    result.text("R9", QStringLiteral("#"), Charset::Token)
        .text("R10", QStringLiteral("#"), Charset::Token);
    // The '*' is added to the value of R10, the last field, rather than as a field of its own.
    result.appendToLastValue('*');
    EXPECT_EQ(result.body(), QByteArray("R9=&R10=*"));
}

TEST(WireFormat, ValuesThatWouldBreakAReplyAreRefused)
{
    const struct {
        const char *utf8;
        Charset charset;
        bool allowed;
    } cases[] = {
        {"Bob", Charset::Word, true},
        {"b.o-b_(1)!,@", Charset::Word, true},
        {"\xD0\x81\xD1\x91\xD0\xAF", Charset::Word, true}, // Ё ё Я
        {"ab c", Charset::Word, false},
        {"a+b", Charset::Word, false},
        {"a/b", Charset::Word, false},
        {"\xC3\xA9", Charset::Word, false}, // a Latin letter without a Windows-1251 byte
        {"1-001", Charset::Token, true},
        {"Bosnia_Herz.", Charset::Token, true},
        {"a b", Charset::Token, false},
        {"a b", Charset::Text, true},
        {"a\tb", Charset::Text, false},
        {"a\nb", Charset::Text, false},
        {"\xE4\xB8\xAD", Charset::Text, false}, // no Windows-1251 byte
    };
    for (const auto &c : cases) {
        EXPECT_EQ(valueRefusal(QString::fromUtf8(c.utf8), c.charset).isEmpty(), c.allowed)
            << c.utf8;
    }
    // The reply delimiters '$', '*', '~', '#', '&' and '=' inside a value are refused in every
    // charset.
    for (char special : QByteArray("$*~#&=")) {
        const QString value = QStringLiteral("a") + QChar::fromLatin1(special) + u'b';
        for (Charset charset : {Charset::Word, Charset::Token, Charset::Text}) {
            EXPECT_FALSE(valueRefusal(value, charset).isEmpty()) << special;
        }
    }
    // The optional limit counts characters, so 13 is over a limit of 12 and 12 fits.
    EXPECT_FALSE(valueRefusal(QStringLiteral("abcdefghijklm"), Charset::Word, 12).isEmpty());
    EXPECT_TRUE(valueRefusal(QStringLiteral("abcdefghijkl"), Charset::Word, 12).isEmpty());

    FormBody refused(FormKind::Plain);
    refused.text("nick", QStringLiteral("Bob"), Charset::Word)
        .text("city", QStringLiteral("A&B=C"), Charset::Word)
        .text("email", QStringLiteral("x y"), Charset::Word);
    // One refused field makes the whole body not ok. error starts with 'city', the first refused
    // field, although 'email' is refused as well.
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().startsWith(QStringLiteral("city:")))
        << refused.error().toStdString();
    // A NaN real also makes the body not ok.
    EXPECT_FALSE(FormBody(FormKind::Plain).real("r", std::nan("")).ok());
}

TEST(WireFormat, RepliesAreReadAsTheirCharsetSays)
{
    // With no content type, the bytes are read as Windows-1251, giving the same text as an
    // explicit windows-1251 charset. A UTF-8 charset makes the reply be read as UTF-8.
    EXPECT_EQ(decodeReply("\xCC\xEE"), QString::fromUtf8("\xD0\x9C\xD0\xBE"));
    EXPECT_EQ(decodeReply("\xD0\x9C\xD0\xBE", "text/plain; charset=UTF-8"),
              QString::fromUtf8("\xD0\x9C\xD0\xBE"));
    EXPECT_EQ(decodeReply("\xCC\xEE", "text/html; charset=windows-1251"),
              QString::fromUtf8("\xD0\x9C\xD0\xBE"));
}
