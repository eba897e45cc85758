// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/fakeaccountservice.h"
#include "online/tfacc2.h"
#include "widgets/kyxcardsbutton.h"

#include <QBuffer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace moravel::online {
namespace {

using testing::FakeAccountService;

// Drives the TFAcc2 account dialog against FakeAccountService. Edits and a chosen photo enable the
// matching buttons, and updateInfo and uploadPhoto send a request and then read the stored value
// back. Failures and replies that arrive after the dialog is gone must leave things usable. The
// fixture fills in a user and shows a dialog for it before each test. Tests call answerAll to let
// the service reply, so they can check the dialog while a request is still out. picture and file
// put image bytes of a chosen size and format on disk for choosePhoto.
QByteArray picture(QSize size, const char *format, QColor colour = Qt::darkCyan)
{
    // One flat colour keeps every generated picture alike except for its size and encoding, which
    // are what the photo tests vary.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format string picks the encoder, so a PNG saved under a .jpg name differs from a JPEG in
    // its bytes, not its file name.
    image.save(&buffer, format);
    return bytes;
}

class TFAcc2Test : public ::testing::Test {
protected:
    // The values below are what the first test expects to see in the Name, Skype and WebSite
    // fields.
    TFAcc2Test()
    {
        m_user.Nick = QStringLiteral("Ann");
        m_user.Pw = QStringLiteral("secret");
        m_user.Sex = u'W';
        m_user.Info.Name1 = QStringLiteral("Anna");
        m_user.Info.Skype = QStringLiteral("ann.s");
        m_user.Info.WebSite = QStringLiteral("http://ann.example");
        // m_service and m_user are declared before m_dialog, so they are destroyed after it, and
        // they still exist when a test resets the dialog early.
        m_dialog = std::make_unique<TFAcc2>(m_service, m_user, QImage());
        m_dialog->show();
    }

    // Overwrites any earlier file of the same name, which lets a test change a photo after
    // choosing it. A failed open is only reported through EXPECT_TRUE, and the path is returned
    // anyway.
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
    FakeAccountService m_service;
    TKyxUser m_user;
    std::unique_ptr<TFAcc2> m_dialog;
};

TEST_F(TFAcc2Test, ShowsTheInformationInLabelOrderWithTheirLimits)
{
    EXPECT_EQ(m_dialog->edit(TFAcc2::Name)->text(), QStringLiteral("Anna"));
    EXPECT_EQ(m_dialog->edit(TFAcc2::Skype)->text(), QStringLiteral("ann.s"));
    EXPECT_EQ(m_dialog->edit(TFAcc2::WebSite)->text(), QStringLiteral("http://ann.example"));
    // There is one limit per info field, indexed in InfoField order from 0 to InfoFieldCount - 1.
    // The streamed i names the failing index.
    const int limits[] = {20, 20, 50, 20, 50, 50, 50, 50, 50, 50, 60, 50, 50, 50};
    for (int i = 0; i < TFAcc2::InfoFieldCount; ++i) {
        EXPECT_EQ(m_dialog->edit(TFAcc2::InfoField(i))->maxLength(), limits[i]) << i;
    }
    // Nothing has been edited yet, so both buttons are disabled and no request has been made.
    EXPECT_FALSE(m_dialog->infoButton()->isEnabled());
    EXPECT_FALSE(m_dialog->photoButton()->isEnabled());
    EXPECT_TRUE(m_service.calls.isEmpty());
}

TEST_F(TFAcc2Test, UpdateSendsCleanedValuesWithThePasswordAndReadsThemBack)
{
    // '$', '~', '=', '&', '#' and '*' become blanks when the info is saved, while '?' stays. For
    // example, 'watch?v=1&t=2#x*' is stored as 'watch?v 1 t 2 x '.
    m_dialog->edit(TFAcc2::About)->setText(QStringLiteral("cards$and~chess"));
    m_dialog->edit(TFAcc2::YouTube)->setText(QStringLiteral("watch?v=1&t=2#x*"));
    ASSERT_TRUE(m_dialog->infoButton()->isEnabled());
    QSignalSpy changed(m_dialog.get(), &TFAcc2::infoChanged);
    m_dialog->updateInfo();
    EXPECT_FALSE(m_dialog->infoButton()->isEnabled()); // while the request is out
    m_service.answerAll();
    // A successful save is followed by a read of the same nick, and infoChanged fires once the
    // read has been answered.
    EXPECT_EQ(m_service.calls,
              (QStringList{QStringLiteral("infoSave Ann"), QStringLiteral("infoRead Ann")}));
    // The save carries the account password from m_user.
    EXPECT_EQ(m_service.savedPw, QStringLiteral("secret"));
    EXPECT_EQ(m_service.storedInfo.About, QStringLiteral("cards and chess"));
    EXPECT_EQ(m_service.storedInfo.YouTube, QStringLiteral("watch?v 1 t 2 x "));
    EXPECT_EQ(m_service.storedInfo.Name1, QStringLiteral("Anna"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(m_dialog->info(), m_service.storedInfo);
    EXPECT_EQ(m_dialog->edit(TFAcc2::About)->text(), QStringLiteral("cards and chess"));
    EXPECT_FALSE(m_dialog->infoButton()->isEnabled());
}

TEST_F(TFAcc2Test, RefusedUpdateKeepsTheButtonForAnotherTry)
{
    // With failing set, the save is refused and no read follows. The edit stays unsaved in info(),
    // and the button stays enabled so the user can try again.
    m_service.failing = true;
    m_dialog->edit(TFAcc2::Name)->setText(QStringLiteral("Anya"));
    m_dialog->updateInfo();
    m_service.answerAll();
    EXPECT_EQ(m_service.calls, QStringList{QStringLiteral("infoSave Ann")});
    EXPECT_TRUE(m_dialog->infoButton()->isEnabled());
    EXPECT_EQ(m_dialog->info().Name1, QStringLiteral("Anna"));
}

TEST_F(TFAcc2Test, OnlyA200By250JpegIsOffered)
{
    // Each refused choice emits the same message, and a missing file counts as one too. The four
    // bad files plus the missing one give five messages.
    QSignalSpy messages(m_dialog.get(), &TFAcc2::messageRequested);
    const struct {
        const char *name;
        QByteArray bytes;
    } refused[] = {
        {"small.jpg", picture(QSize(199, 250), "JPG")},
        {"wide.jpg", picture(QSize(250, 200), "JPG")},
        {"png.jpg", picture(QSize(200, 250), "PNG")},
        {"empty.jpg", QByteArray()},
    };
    for (const auto &r : refused) {
        m_dialog->choosePhoto(file(r.name, r.bytes));
        EXPECT_FALSE(m_dialog->photoButton()->isEnabled()) << r.name;
    }
    m_dialog->choosePhoto(m_dir.filePath(QStringLiteral("missing.jpg")));
    ASSERT_EQ(messages.count(), 5);
    EXPECT_EQ(messages.first().first().toString(),
              QStringLiteral("The photo must be in jpg format 200x250 pixels in size!"));
    // PhotoSize is the accepted 200x250 size. Choosing a good file raises no new message.
    m_dialog->choosePhoto(file("ok.jpg", picture(PhotoSize, "JPG")));
    EXPECT_TRUE(m_dialog->photoButton()->isEnabled());
    EXPECT_EQ(messages.count(), 5);
}

TEST_F(TFAcc2Test, UploadStoresThePhotoAndShowsWhatTheServiceHolds)
{
    const QByteArray jpeg = picture(PhotoSize, "JPG");
    m_dialog->choosePhoto(file("me.jpg", jpeg));
    QSignalSpy photos(m_dialog.get(), &TFAcc2::photoChanged);
    m_dialog->uploadPhoto();
    m_service.answerAll();
    EXPECT_EQ(m_service.calls,
              (QStringList{QStringLiteral("photoPut Ann"), QStringLiteral("photoGet Ann")}));
    // The uploaded bytes match the chosen file exactly. photoChanged carries the image read back
    // from the service after the put.
    EXPECT_EQ(m_service.storedPhoto, jpeg);
    ASSERT_EQ(photos.count(), 1);
    EXPECT_EQ(photos.first().first().value<QImage>().size(), PhotoSize);
    EXPECT_FALSE(m_dialog->photoButton()->isEnabled());
}

TEST_F(TFAcc2Test, FailedUploadSaysSoAndKeepsTheButton)
{
    QSignalSpy messages(m_dialog.get(), &TFAcc2::messageRequested);
    const QString path = file("me.jpg", picture(PhotoSize, "JPG"));
    m_dialog->choosePhoto(path);
    m_service.failing = true;
    m_dialog->uploadPhoto();
    m_service.answerAll();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.first().first().toString(),
              QStringLiteral("Failed to upload photo to server!"));
    EXPECT_TRUE(m_dialog->photoButton()->isEnabled());

    // The file changed since it was chosen: nothing is sent.
    m_service.failing = false;
    // Overwriting the chosen path with a 10x10 JPEG makes uploadPhoto refuse before any call and
    // emit a second message.
    file("me.jpg", picture(QSize(10, 10), "JPG"));
    m_service.calls.clear();
    m_dialog->uploadPhoto();
    EXPECT_TRUE(m_service.calls.isEmpty());
    EXPECT_EQ(messages.count(), 2);
}

TEST_F(TFAcc2Test, ARepliesAfterTheDialogClosedAreDropped)
{
    m_dialog->edit(TFAcc2::Name)->setText(QStringLiteral("Anya"));
    m_dialog->updateInfo();
    // The save is still outstanding when the dialog is destroyed. Only the save appears in the
    // call list afterwards, so its reply did not lead to the follow-up read.
    m_dialog.reset();
    m_service.answerAll(); // must not touch the dialog that is gone
    EXPECT_EQ(m_service.calls, QStringList{QStringLiteral("infoSave Ann")});
}

TEST(AccountInfo, CleanedInfoLeavesOtherCharactersAlone)
{
    TInfo14 info;
    info.Name1 = QStringLiteral("Анна-Мария (Ann)");
    info.Telegram = QStringLiteral("@ann_1\t$");
    // cleanedInfo turns the tab and the '$' into blanks. It keeps Cyrillic, '-', brackets, '@' and
    // '_'.
    const TInfo14 cleaned = cleanedInfo(info);
    EXPECT_EQ(cleaned.Name1, info.Name1);
    EXPECT_EQ(cleaned.Telegram, QStringLiteral("@ann_1  "));
}

} // namespace
} // namespace moravel::online
