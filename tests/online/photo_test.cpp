// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/addresscipher.h"
#include "online/photo.h"
#include "online/serviceaddresses.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moravel::online;

namespace {

// Encodes a solid red image of the given size in the given format, JPEG unless told otherwise, so
// each check below can vary one property at a time.
QByteArray encoded(int width, int height, const char *format = "JPG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// Only the 200 by 250 JPEG passes. jpegSize still reports a 250 by 200 picture correctly, so that
// refusal comes from the dimensions and not from failing to read it. A PNG, a file missing its
// last two bytes, headers cut at 300 bytes and given an end marker, a bare start-and-end marker
// pair, and empty input all fail.
TEST(Photo, OnlyAWholeJpegOf200By250Passes)
{
    const QByteArray good = encoded(200, 250);
    EXPECT_EQ(jpegSize(good), QSize(200, 250));
    EXPECT_TRUE(isValidPhoto(good));
    EXPECT_EQ(jpegSize(encoded(250, 200)), QSize(250, 200));
    EXPECT_FALSE(isValidPhoto(encoded(250, 200)));
    EXPECT_FALSE(isValidPhoto(encoded(200, 250, "PNG")));
    EXPECT_FALSE(isValidPhoto(good.left(good.size() - 2))) << "cut before its end";
    EXPECT_FALSE(isValidPhoto(good.left(300) + "\xFF\xD9")) << "headers cut short";
    EXPECT_FALSE(isValidPhoto(QByteArray("\xFF\xD8\xFF\xD9", 4)));
    EXPECT_FALSE(isValidPhoto(QByteArray()));
}

// Checks the built-in addresses, and how settingsAddress treats a settings value. A built-in
// enciphered value resolves to the default, while "#" or an enciphered address that is not
// accepted gives back the caller's fallback.
TEST(ServiceAddresses, DefaultsPointAtTheLocalServer)
{
    const ServiceAddresses a = ServiceAddresses::defaults();
    // Only the account address is held enciphered in the defaults; the other addresses below
    // compare directly as plain text.
    EXPECT_EQ(decipherAddress(a.account), QStringLiteral("http://127.0.0.1:8035/acc"));
    EXPECT_EQ(a.topTen, QStringLiteral("http://127.0.0.1:8035/wt"));
    EXPECT_EQ(a.statistics, QStringLiteral("http://127.0.0.1:8035/stat"));
    EXPECT_EQ(a.directory, QStringLiteral("http://127.0.0.1:8035/dir"));
    EXPECT_EQ(a.photos, QStringLiteral("http://127.0.0.1:8035/photos/"));
    EXPECT_EQ(a.photoStore, QStringLiteral("ftp://127.0.0.1:8021/"));
    EXPECT_EQ(a.news, QStringLiteral("http://127.0.0.1:8035/news"));
    EXPECT_EQ(a.tournament, QStringLiteral("http://127.0.0.1:8035/tour"));
    EXPECT_EQ(settingsAddress(builtInTopTenAddress(), QString()), a.topTen);
    EXPECT_EQ(settingsAddress(builtInStatisticsAddress(), QString()), a.statistics);
    EXPECT_EQ(settingsAddress("#", QStringLiteral("fallback")), QStringLiteral("fallback"));
    EXPECT_EQ(
        settingsAddress(encipherAddress(QStringLiteral("file:///etc/passwd")), QStringLiteral("f")),
        QStringLiteral("f"));
}

// The written file round-trips each field, including a password with '#' and a blank in it.
// Reading into defaults then keeps every field whose line it cannot use.
TEST(ServiceAddresses, AddressFileRoundTripsAndKeepsWhatItCannotRead)
{
    ServiceAddresses changed = ServiceAddresses::defaults();
    changed.account = encipherAddress(QStringLiteral("http://10.0.0.1/acc"));
    changed.photoStore = QStringLiteral("ftp://127.0.0.1:2121/photos/");
    changed.photoStorePassword = QStringLiteral("p#ss word");
    const QByteArray file = writeAddressFile(changed);
    // The account address is written in its enciphered form, so its host text never appears in the
    // file.
    EXPECT_FALSE(file.contains("10.0.0.1")) << "held enciphered";
    ServiceAddresses read = ServiceAddresses::defaults();
    readAddressFile(file, read);
    EXPECT_EQ(read.account, changed.account);
    EXPECT_EQ(read.photoStore, changed.photoStore);
    EXPECT_EQ(read.photoStorePassword, changed.photoStorePassword);
    EXPECT_EQ(read.topTen, changed.topTen);

    ServiceAddresses kept = ServiceAddresses::defaults();
    // Only the plain NewsPath line is taken, with its trailing "\r" dropped. "ZZ" does not
    // decipher, and the deciphered ftp PhotoPath is not taken. "DirPath" with no '=' and "=x" with
    // an empty key change nothing.
    readAddressFile("AccPath=ZZ\nPhotoPath=" + encipherAddress(QStringLiteral("ftp://x/")) +
                        "\nNewsPath=http://127.0.0.1:9000/news\r\nDirPath\n=x\n",
                    kept);
    ServiceAddresses expected = ServiceAddresses::defaults();
    expected.news = QStringLiteral("http://127.0.0.1:9000/news"); // typed in plain
    EXPECT_EQ(kept, expected);
}

// Per these cases, directoryValue accepts '=' or ':' after the key and ends the value at '#' or at
// the end of the text. A key with no separator, or with nothing before the next '#', yields an
// empty string.
TEST(ServiceAddresses, DirectoryValues)
{
    const QString document = QStringLiteral("AccPath=AB#StatPath:CD#WTGamesPatt=#CTGamesPause#");
    EXPECT_EQ(directoryValue(document, u"AccPath"), QStringLiteral("AB"));
    EXPECT_EQ(directoryValue(document, u"StatPath"), QStringLiteral("CD")) << "any one separator";
    EXPECT_EQ(directoryValue(document, u"WTGamesPatt"), QString());
    EXPECT_EQ(directoryValue(document, u"Missing"), QString());
    EXPECT_EQ(directoryValue(u"AccPath=AB", u"AccPath"), QStringLiteral("AB"));
    EXPECT_EQ(directoryValue(u"AccPath", u"AccPath"), QString());

    ServiceAddresses a = ServiceAddresses::defaults();
    // The presence of the CTGamesPause key sets chatPaused. No key here pauses the top ten, and
    // "AB" and "CD" do not decipher, so the addresses stay as they were.
    const DirectoryFlags flags = applyDirectory(a, document);
    EXPECT_TRUE(flags.chatPaused);
    EXPECT_FALSE(flags.topTenPaused);
    EXPECT_EQ(a, ServiceAddresses::defaults()) << "entries that do not decipher change nothing";
    // With no directory text, both flags come back false.
    const DirectoryFlags none = applyDirectory(a, std::nullopt);
    EXPECT_FALSE(none.chatPaused || none.topTenPaused);
}

// Covers the first load with no address file and a later load after the file has been edited by
// hand.
TEST(ServiceAddresses, LoadedFromTheSettingsLinesAndTheOwnFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray topTen = encipherAddress(QStringLiteral("http://127.0.0.1:9001/wt"));
    // The top-ten setting holds an enciphered address, which is taken. The statistics setting is
    // "#", which falls back to the default.
    ServiceAddresses loaded = loadServiceAddresses(dir.path(), topTen, "#");
    ServiceAddresses expected = ServiceAddresses::defaults();
    expected.topTen = QStringLiteral("http://127.0.0.1:9001/wt");
    EXPECT_EQ(loaded, expected);

    // The missing file was written, owner-only, and an operator's edit is taken next time.
    QFile file(QDir(dir.path()).filePath(QString::fromLatin1(AddressFileName)));
    ASSERT_TRUE(file.exists());
    // Neither the group nor others may read the written file.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // A plain PhotoStore line appended by hand is picked up on the next load.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("PhotoStore=ftp://127.0.0.1:2121/\n");
    file.close();
    loaded = loadServiceAddresses(dir.path(), topTen, "#");
    EXPECT_EQ(loaded.photoStore, QStringLiteral("ftp://127.0.0.1:2121/"));
}
