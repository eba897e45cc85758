// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/card.h"
#include "texts/cp1251.h"

#include <gtest/gtest.h>
#include <thread>

namespace moravel::cp1251 {
namespace {

TEST(Cp1251, RussianAlphabetRoundTrip)
{
    QString alphabet;
    QByteArray bytes;
    // The 64 code points from U+0410 upward map in order onto the bytes from 0xC0 upward, so step
    // i pairs character 0x0410+i with byte 0xC0+i; for i = 0 that is А with 0xC0.
    for (int i = 0; i < 64; ++i) {
        alphabet += QChar(0x0410 + i); // А..я
        bytes += static_cast<char>(0xC0 + i);
    }
    // Ё and ё lie outside that run of 64, so they and their two bytes are appended separately.
    alphabet += QStringLiteral("Ёё");
    bytes += "\xA8\xB8";

    const auto encoded = encode(alphabet);
    ASSERT_TRUE(encoded.has_value());
    // Hex strings are compared so that a mismatch prints byte values a reader can compare.
    EXPECT_EQ(encoded->toHex(), bytes.toHex());
    EXPECT_EQ(decode(bytes), alphabet);
}

TEST(Cp1251, EveryByteSurvivesDecodeAndEncode)
{
    // Files are read, changed in one field and written back: foreign bytes must not change.
    QByteArray all;
    for (int i = 0; i < 256; ++i) {
        all += static_cast<char>(i);
    }
    // Decoding all 256 byte values must give exactly one character per byte, so the round trip
    // through encode can be checked byte for byte.
    const QString decoded = decode(all);
    ASSERT_EQ(decoded.size(), 256);
    // Byte 0x98 decodes to the code point with the same number and is not dropped, which is what
    // lets encode turn it back into the same byte.
    EXPECT_EQ(decoded[0x98], QChar(0x0098));
    EXPECT_EQ(decoded[0xB9], QChar(0x2116)); // №
    const auto again = encode(decoded);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, all);
    // -1 means no character of the decoded text lacks a byte.
    EXPECT_EQ(firstUnmappable(decoded), -1);
}

TEST(Cp1251, CardCodesMatchTheEngine)
{
    EXPECT_EQ(encode(QStringLiteral("Тп")), QByteArray("\xD2\xEF"));
    EXPECT_EQ(decode(QByteArray("\xD2\xEF")), QStringLiteral("Тп"));
    // Indices 0 through 36 inclusive are walked; each card's two-byte code must decode to its
    // UTF-8 text, and that text must encode back to the same two bytes.
    for (int index = 0; index <= 36; ++index) {
        const Card card = Card::fromIndex(index);
        const auto code = cardCode(card);
        const QByteArray bytes(code.data(), 2);
        const QString text = QString::fromStdString(cardUtf8(card));
        EXPECT_EQ(encode(text), bytes) << cardUtf8(card);
        EXPECT_EQ(decode(bytes), text) << cardUtf8(card);
    }
}

TEST(Cp1251, UnmappableCharactersAreReported)
{
    struct Case {
        QString text;
        qsizetype first;
        QByteArray lossy;
    };
    const Case cases[] = {
        {QStringLiteral("中文"), 0, "??"},
        {QStringLiteral("Игрок 日本"), 6, "\xC8\xE3\xF0\xEE\xEA ??"},
        {QStringLiteral("caf\u00E9"), 3, "caf?"},
        {QStringLiteral("a\U0001F600b"), 1, "a?b"}, // a surrogate pair is one character
        {QStringLiteral("Čeština"), 0, "?e?tina"},
        {QString(QChar(0xD800)) + u'x', 0, "?x"}, // a lone surrogate has no byte either
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(encode(c.text).has_value()) << c.text.toStdString();
        EXPECT_FALSE(canEncode(c.text)) << c.text.toStdString();
        EXPECT_EQ(firstUnmappable(c.text), c.first) << c.text.toStdString();
        EXPECT_EQ(encodeLossy(c.text).toHex(), c.lossy.toHex()) << c.text.toStdString();
    }
}

TEST(Cp1251, EncodableTextIsNotTouched)
{
    // These samples all have bytes, so encodeLossy must equal encode; "Mr.X?" checks that a
    // literal '?' passes through unchanged.
    const QString samples[] = {QString(), QStringLiteral("Mr.X?"), QStringLiteral("Счёт: 12\r\n"),
                               QStringLiteral("\u00A0\u00AB\u00BB\u2116\u20AC")};
    for (const auto &s : samples) {
        const auto bytes = encode(s);
        ASSERT_TRUE(bytes.has_value()) << s.toStdString();
        EXPECT_EQ(encodeLossy(s), *bytes);
        EXPECT_EQ(decode(*bytes), s);
        EXPECT_TRUE(canEncode(s));
    }
    // Empty input gives an engaged optional holding empty bytes, not nullopt.
    EXPECT_TRUE(encode(QString())->isEmpty());
}

TEST(Cp1251, FailureDoesNotLeakIntoTheNextCall)
{
    // The converters are kept per thread, so an error must not stick to them.
    EXPECT_FALSE(encode(QStringLiteral("中")).has_value());
    // A plain ASCII call made right after a failing one must still succeed.
    EXPECT_EQ(encode(QStringLiteral("ok")), QByteArray("ok"));
    QString fromOtherThread;
    // decode runs on a thread that has not used the converters before; the join comes before the
    // check so the string has been written.
    std::thread worker([&] { fromOtherThread = decode(QByteArray("\xCA\xEE\xED")); });
    worker.join();
    EXPECT_EQ(fromOtherThread, QStringLiteral("Кон"));
}

} // namespace
} // namespace moravel::cp1251
