// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/flags.h"
#include "resources/store.h"

#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

namespace moravel::online {
namespace {

bool hasOpaquePixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                return true;
            }
        }
    }
    return false;
}

QImage premultiplied(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage drawn(const QString &code)
{
    QImage canvas(30, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    DrawFlag(code, p, QPoint(5, 3));
    p.end();
    return canvas.copy(QRect(QPoint(5, 3), FlagSize));
}

// Every entry has its own picture: the lists are as long as the country lists, no
// cell is empty, and no two cells of a list are the same (a shifted list would
// show each country another's flag, or leave the last one blank).
TEST(Flags, OneFlagForEveryEntry)
{
    const resources::ResourceStore store;
    const QImage unknown = flagImage({1, 0}).convertToFormat(QImage::Format_ARGB32);
    for (int continent = 1; continent <= ContinentCount; ++continent) {
        SCOPED_TRACE(continent);
        const resources::Picture list = store.picture(flagListName(continent));
        ASSERT_TRUE(list.ok);
        EXPECT_EQ(list.image.size(),
                  QSize(FlagSize.width() * (lastCountryIndex(continent) + 1), FlagSize.height()));
        QSet<QByteArray> seen;
        for (int index = 0; index <= lastCountryIndex(continent); ++index) {
            SCOPED_TRACE(index);
            const QImage flag =
                flagImage({continent, index}).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(flag.size(), FlagSize);
            EXPECT_TRUE(hasOpaquePixel(flag));
            const QByteArray bytes(reinterpret_cast<const char *>(flag.constBits()),
                                   flag.sizeInBytes());
            EXPECT_FALSE(seen.contains(bytes));
            seen.insert(bytes);
            EXPECT_EQ(index == 0, flag == unknown);
        }
    }
}

TEST(Flags, DrawFlagByCode)
{
    EXPECT_EQ(drawn(QStringLiteral("3-034")), premultiplied(flagImage({3, 34})));
    EXPECT_NE(drawn(QStringLiteral("3-034")), drawn(QStringLiteral("3-033")));
    EXPECT_EQ(drawn(QStringLiteral("6-054")), premultiplied(flagImage({6, 54})));
    // What is not a code shows "Unknown", never a neighbour's flag.
    const QImage unknown = drawn(QStringLiteral("1-000"));
    for (const char *code : {"2-052", "7-001", "", "#", "1-0a1"}) {
        EXPECT_EQ(drawn(QString::fromLatin1(code)), unknown) << code;
    }
    EXPECT_EQ(flagImage({2, 52}), flagImage({1, 0}));
}

TEST(Flags, FaceIconBySex)
{
    const QImage man = faceImage(u'M');
    const QImage woman = faceImage(u'W');
    ASSERT_EQ(man.size(), QSize(16, 16));
    ASSERT_EQ(woman.size(), QSize(16, 16));
    EXPECT_NE(man, woman);
    EXPECT_EQ(faceImage(u'#'), woman);
    EXPECT_EQ(faceImage(u'm'), woman);

    QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    FaceIcon(u'M', p, QPoint(2, 2));
    p.end();
    EXPECT_EQ(canvas.copy(2, 2, 16, 16), premultiplied(man));
}

} // namespace
} // namespace moravel::online
