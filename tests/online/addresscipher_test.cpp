// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/addresscipher.h"

#include <gtest/gtest.h>

using namespace moravel::online;

TEST(AddressCipher, KnownValuesAreXoredWithTheKeyAndWrittenAsUpperHex)
{
    // 'h' ^ 'K' = 0x23, 't' ^ 'y' = 0x0D, 't' ^ 'x' = 0x0C, 'p' ^ 'K' = 0x3B
    EXPECT_EQ(encipherAddress(QStringLiteral("http")), QByteArray("230D0C3B"));
    EXPECT_EQ(encipherAddress(QString()), QByteArray());
    // Non-ASCII goes as UTF-8: U+00E9 is C3 A9; C3 ^ 4B = 88, A9 ^ 79 = D0.
    EXPECT_EQ(encipherAddress(QString::fromUtf8("\xC3\xA9")), QByteArray("88D0"));
}

TEST(AddressCipher, RoundTripsAndNeverHoldsASeparator)
{
    const QString addresses[] = {
        QStringLiteral("http://127.0.0.1:8035/acc"),
        QStringLiteral("ftp://moravel:photos@127.0.0.1:8021/"),
        QStringLiteral("http://example.test/a b?x=1&y=$#~*"),
        QString::fromUtf8("http://\xD0\xBC\xD0\xB8\xD1\x80.test/"),
        QStringLiteral("K"),
        QStringLiteral("Kyx"),
    };
    for (const QString &address : addresses) {
        const QByteArray enciphered = encipherAddress(address);
        for (char c : enciphered) {
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << enciphered.constData();
        }
        EXPECT_EQ(decipherAddress(enciphered), address);
        EXPECT_EQ(decipherAddress(enciphered.toLower()), address) << "lower-case hex is read too";
    }
}

TEST(AddressCipher, RefusesOddLengthAndNonHexText)
{
    const QByteArray bad[] = {"2", "230D0C3", "23 D", "GG", "230D0C3B#", "0x23"};
    for (const QByteArray &text : bad) {
        EXPECT_EQ(decipherAddress(text), std::nullopt) << text.constData();
    }
    EXPECT_EQ(decipherAddress(QByteArray()), QString());
}
