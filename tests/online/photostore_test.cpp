// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/waiting.h"
#include "online/photo.h"
#include "online/webservices.h"
#include "server/harness.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace moravel::online;

namespace {

// Builds a real JPEG of the given size. Only 200 by 250 passes isValidPhoto, so the other sizes
// serve as refusals.
QByteArray photoOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The real photo store on a free loopback port, writing into a fresh folder.
class PhotoStoreTest : public ::testing::Test {
protected:
    // Starts the store executable named by MORAVEL_FTP_STORE on a free loopback port, storing into
    // a "photos" folder inside the temporary directory. The port is kept so that the CLI test can
    // build its own ftp URL.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.filePath(QStringLiteral("photos"));
        QString error;
        ASSERT_TRUE(m_store.start(QStringLiteral(MORAVEL_FTP_STORE), m_folder, &error))
            << error.toStdString();
        m_port = m_store.port();
    }

    // The store accepts user "moravel" with password "photos", so any other password makes a login
    // it refuses.
    StoreLogin login(const char *password = "photos") const
    {
        return {m_store.url(), QStringLiteral("moravel"), QString::fromLatin1(password)};
    }

    // Reads a file straight from the store's folder, giving an empty array when the file is
    // missing or cannot be opened.
    QByteArray stored(const QString &name) const
    {
        QFile file(QDir(m_folder).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_folder;
    moravel::servertest::FtpStoreProcess m_store;
    quint16 m_port = 0;
};

} // namespace

TEST_F(PhotoStoreTest, UploadLandsByteForByteAndARefusedLoginFailsCleanly)
{
    const QByteArray jpeg = photoOfSize(200, 250);
    ASSERT_TRUE(isValidPhoto(jpeg));
    // The stored file must match the uploaded bytes exactly, not just decode to the same picture.
    const StoreResult stored1 = storeFile(login(), QStringLiteral("Bob.jpg"), jpeg);
    EXPECT_TRUE(stored1.ok) << stored1.error.toStdString();
    EXPECT_EQ(stored(QStringLiteral("Bob.jpg")), jpeg);

    // Overwriting keeps only the new photo.
    const QByteArray second = photoOfSize(200, 250).append('\0').chopped(1);
    EXPECT_TRUE(storeFile(login(), QStringLiteral("Bob.jpg"), second).ok);
    EXPECT_EQ(stored(QStringLiteral("Bob.jpg")), second);

    // A refused login must report a non-empty error and leave no file behind.
    const StoreResult refused = storeFile(login("wrong"), QStringLiteral("Ann.jpg"), jpeg);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(m_folder).filePath(QStringLiteral("Ann.jpg"))));

    // The store takes JPEG names into its folder and nothing else.
    EXPECT_FALSE(storeFile(login(), QStringLiteral("run.sh"), "echo").ok);
    // An encoded slash in the URL path asks for a folder outside the store's own, and the upload
    // is refused.
    EXPECT_FALSE(storeFile({login().url + QStringLiteral("%2Ftmp/"), QStringLiteral("moravel"),
                            QStringLiteral("photos")},
                           QStringLiteral("x.jpg"), jpeg)
                     .ok);
    // After the refused uploads, Bob.jpg is still the only file in the folder.
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files), QStringList{QStringLiteral("Bob.jpg")});
}

// accPhotoPut answers through its callback only once the event loop runs, so the test waits up to
// 20 seconds for an answer.
TEST_F(PhotoStoreTest, PhotoPutRunsBesideTheEventLoopAndRefusesOtherPictures)
{
    ServiceAddresses addresses = ServiceAddresses::defaults();
    addresses.photoStore = login().url;
    WebServices services(addresses);
    const QByteArray jpeg = photoOfSize(200, 250);
    std::optional<bool> put;
    services.accPhotoPut(QStringLiteral("Ann"), jpeg, [&](bool ok) { put = ok; });
    EXPECT_FALSE(put.has_value()) << "the upload answers later";
    ASSERT_TRUE(waitUntil([&] { return put.has_value(); }, 20000));
    EXPECT_TRUE(*put);
    EXPECT_EQ(stored(QStringLiteral("Ann.jpg")), jpeg);

    // A JPEG of the wrong size and bytes that are not a picture both make the callback report
    // false, and no Cid.jpg is written.
    for (const QByteArray &picture : {photoOfSize(250, 200), QByteArray("not a picture")}) {
        put.reset();
        services.accPhotoPut(QStringLiteral("Cid"), picture, [&](bool ok) { put = ok; });
        ASSERT_TRUE(waitUntil([&] { return put.has_value(); }));
        EXPECT_FALSE(*put);
    }
    EXPECT_FALSE(QFile::exists(QDir(m_folder).filePath(QStringLiteral("Cid.jpg"))));

    // setAddresses takes effect for the next upload, so the wrong password makes the upload fail.
    addresses.photoStorePassword = QStringLiteral("wrong");
    services.setAddresses(addresses);
    put.reset();
    services.accPhotoPut(QStringLiteral("Dan"), jpeg, [&](bool ok) { put = ok; });
    ASSERT_TRUE(waitUntil([&] { return put.has_value(); }, 20000));
    EXPECT_FALSE(*put);
}

TEST_F(PhotoStoreTest, CliPhotoPutSendsTheFileWithTheLoginOfItsAddress)
{
    const QByteArray jpeg = photoOfSize(200, 250);
    const QString file = m_dir.filePath(QStringLiteral("mine.jpg"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(jpeg);
    out.close();
    // Runs the CLI's web command with the login carried in the URL's user part. It waits up to 30
    // seconds and returns the single JSON line that the CLI prints.
    const auto cli = [&](const char *password) {
        QProcess p;
        p.start(QStringLiteral(MORAVEL_CLI),
                {QStringLiteral("web"), QStringLiteral("--url"),
                 QStringLiteral("ftp://moravel:%1@127.0.0.1:%2/")
                     .arg(QLatin1String(password))
                     .arg(m_port),
                 QStringLiteral("AccPhotoPut"), QStringLiteral("Nick=Eve"),
                 QStringLiteral("file=") + file});
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.readAllStandardOutput();
    };
    // A refused login still reports through the JSON line, with both fields false, and writes no
    // file.
    EXPECT_EQ(cli("wrong"), QByteArray("{\"ok\":false,\"result\":false}\n"));
    EXPECT_FALSE(QFile::exists(QDir(m_folder).filePath(QStringLiteral("Eve.jpg"))));
    EXPECT_EQ(cli("photos"), QByteArray("{\"ok\":true,\"result\":true}\n"));
    EXPECT_EQ(stored(QStringLiteral("Eve.jpg")), jpeg);
}
