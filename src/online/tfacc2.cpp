// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/tfacc2.h"

#include "online/accountservice.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"
#include "widgets/kyxcardsbutton.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace moravel::online {
namespace {

// Text numbers passed to texts::displayText for the caption, labels, messages and buttons. The
// label of field i is FirstLabel + i, so the label texts must stay consecutive and in InfoField
// order.
enum Row {
    FirstLabel = 258,
    PhotoRefused = 272,
    UploadFailed = 273,
    VisibleNote = 274,
    UpdateInfo = 275,
    RefreshPhoto = 276,
    Close = 277,
    Caption = 251,
};

// The maximum length of each field, indexed by InfoField. It sets each edit's maxLength and
// answers limit(), so its order must match Members and the enum.
constexpr std::array<int, TFAcc2::InfoFieldCount> Limits{20, 20, 50, 20, 50, 50, 50,
                                                         50, 50, 50, 60, 50, 50, 50};

// The record's field behind each edit.
QString TInfo14::*const Members[TFAcc2::InfoFieldCount] = {
    &TInfo14::Name1,      &TInfo14::Name2,    &TInfo14::About,    &TInfo14::Telephone,
    &TInfo14::EMailO,     &TInfo14::WebSite,  &TInfo14::Skype,    &TInfo14::OK,
    &TInfo14::VK,         &TInfo14::Telegram, &TInfo14::FaceBook, &TInfo14::Twitter,
    &TInfo14::Instagramm, &TInfo14::YouTube};

// Decodes the bytes only as JPEG. Content sniffing is turned off, so a PNG saved as .jpg does not
// read, and an image whose reported format is not "jpeg" is refused as well.
std::optional<QImage> readJpeg(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull() || reader.format() != "jpeg") {
        return std::nullopt;
    }
    return image;
}

// Reads a file for the photo checks. An unopenable or empty path gives an empty array, which
// readJpeg then rejects.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Far more than any 200 x 250 JPEG; a huge file is not read whole.
    return file.open(QIODevice::ReadOnly) ? file.read(4 << 20) : QByteArray();
}

} // namespace

// A valid photo decodes as JPEG and measures PhotoSize exactly; for example, a 200 x 251 JPEG is
// refused.
bool isAccountPhoto(const QByteArray &bytes)
{
    const auto image = readJpeg(bytes);
    return image && image->size() == PhotoSize;
}

// Works on a copy, field by field through Members. Each of the six listed characters and each
// control character below 0x20 becomes a blank, so "a&b<tab>c" comes out as "a b c", and no
// field's length changes.
TInfo14 cleanedInfo(const TInfo14 &info)
{
    TInfo14 out = info;
    for (QString TInfo14::*member : Members) {
        QString &value = out.*member;
        for (QChar &c : value) {
            if (QStringView(u"$~*#&=").contains(c) || c.unicode() < 0x20) {
                c = u' ';
            }
        }
    }
    return out;
}

// Looks up Limits by the field's index; for example, limit(About) gives 50 and limit(Name) gives
// 20.
int TFAcc2::limit(InfoField field)
{
    return Limits[static_cast<size_t>(field)];
}

// Builds the photo area, one edit per field, the note and the three buttons, then fills the edits
// from the user's record.
TFAcc2::TFAcc2(AccountService &service, const TKyxUser &user, const QImage &photo, QWidget *parent)
    : QDialog(parent), m_service(service), m_user(user)
{
    setObjectName(QStringLiteral("FAcc2"));
    setWindowTitle(texts::displayText(Caption));

    m_photo = new QLabel(this);
    m_photo->setObjectName(QStringLiteral("Photo"));
    m_photo->setFixedSize(PhotoSize);
    m_photo->setAlignment(Qt::AlignCenter);
    m_photo->setCursor(Qt::PointingHandCursor);
    // Releases on the photo label reach eventFilter, which opens the file chooser.
    m_photo->installEventFilter(this);
    showPhoto(photo);

    auto *form = new QFormLayout;
    form->setVerticalSpacing(3);
    for (int i = 0; i < InfoFieldCount; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("EditInfo%1").arg(i + 1));
        edit->setMaxLength(Limits[static_cast<size_t>(i)]);
        // Any edit by the user enables the save button. While showInfo fills the edits, m_showing
        // is above zero and the signal is ignored.
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (m_showing == 0) {
                m_infoButton->setEnabled(true);
            }
        });
        m_edits[static_cast<size_t>(i)] = edit;
        form->addRow(texts::displayText(FirstLabel + i), edit);
    }

    auto *note = new QLabel(texts::displayText(VisibleNote), this);
    note->setWordWrap(true);

    m_infoButton = new TKyxCardsButton(texts::displayText(UpdateInfo), this);
    m_infoButton->setObjectName(QStringLiteral("ButtonInfo"));
    m_photoButton = new TKyxCardsButton(texts::displayText(RefreshPhoto), this);
    m_photoButton->setObjectName(QStringLiteral("ButtonPhoto"));
    auto *close = new TKyxCardsButton(texts::displayText(Close), this);
    close->setObjectName(QStringLiteral("ButtonClose"));
    for (TKyxCardsButton *button : {m_infoButton, m_photoButton, close}) {
        button->setMinimumWidth(130);
    }
    connect(m_infoButton, &QPushButton::clicked, this, &TFAcc2::updateInfo);
    connect(m_photoButton, &QPushButton::clicked, this, &TFAcc2::uploadPhoto);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(m_photo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(form, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_infoButton);
    buttons->addWidget(m_photoButton);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(note);
    layout->addLayout(buttons);

    // Both buttons start disabled. Saving waits for a change in an edit, and uploading waits for a
    // photo that choosePhoto accepts.
    showInfo(m_user.Info);
    m_infoButton->setEnabled(false);
    m_photoButton->setEnabled(false);
}

TFAcc2::~TFAcc2() = default;

// Builds a fresh record from the edits' texts in Members order. Members of TInfo14 not listed in
// Members keep their default values here.
TInfo14 TFAcc2::typedInfo() const
{
    TInfo14 info;
    for (int i = 0; i < InfoFieldCount; ++i) {
        info.*Members[i] = m_edits[static_cast<size_t>(i)]->text();
    }
    return info;
}

// A counter rather than a flag keeps the textChanged handlers quiet for the whole fill, even if
// fills nest.
void TFAcc2::showInfo(const TInfo14 &info)
{
    ++m_showing;
    for (int i = 0; i < InfoFieldCount; ++i) {
        m_edits[static_cast<size_t>(i)]->setText(info.*Members[i]);
    }
    --m_showing;
}

// A null image shows the placeholder picture chosen by the user's Sex field ('W' or anything
// else), at PhotoSize.
void TFAcc2::showPhoto(const QImage &photo)
{
    if (photo.isNull()) {
        m_photo->setPixmap(widgets::dialogPicture(
            m_user.Sex == u'W' ? QStringLiteral("GAcNoF") : QStringLiteral("GAcNoM"), PhotoSize));
    } else {
        m_photo->setPixmap(QPixmap::fromImage(photo));
    }
}

// Sends the cleaned edits with the member's nick and password. On success it reads the record
// back, stores it, shows it and emits infoChanged, so the edits show what the service holds. The
// button stays off after a success until the next edit and is enabled again only when the save
// fails.
void TFAcc2::updateInfo()
{
    const TInfo14 info = cleanedInfo(typedInfo());
    // No second request while one is on its way.
    m_infoButton->setEnabled(false);
    // The dialog may close before a reply comes. QPointer then yields null, so each callback
    // returns without touching the destroyed dialog.
    QPointer<TFAcc2> self(this);
    m_service.infoSave(m_user.Nick, info, m_user.Pw, [self](bool ok) {
        TFAcc2 *dialog = self.data();
        if (!dialog) {
            return;
        }
        if (!ok) {
            dialog->m_infoButton->setEnabled(true);
            return;
        }
        dialog->m_service.infoRead(dialog->m_user.Nick, [self](bool, const TInfo14 &read) {
            TFAcc2 *again = self.data();
            if (!again) {
                return;
            }
            again->m_user.Info = read;
            again->showInfo(read);
            emit again->infoChanged(read);
        });
    });
}

// Only a JPEG of exactly PhotoSize is accepted: it is previewed, its path is kept for uploadPhoto
// and the upload button is enabled. Anything else asks the opener to show the refusal text and
// leaves the previous photo and path in place.
void TFAcc2::choosePhoto(const QString &path)
{
    const QByteArray bytes = readFile(path);
    const auto image = readJpeg(bytes);
    if (!image || image->size() != PhotoSize) {
        emit messageRequested(texts::displayText(PhotoRefused));
        return;
    }
    m_photoPath = path;
    showPhoto(*image);
    m_photoButton->setEnabled(true);
}

void TFAcc2::uploadPhoto()
{
    // The file is read again: it may have changed since it was chosen.
    const QByteArray bytes = readFile(m_photoPath);
    // If the file no longer passes the checks, nothing is sent and the upload button keeps its
    // state.
    if (!isAccountPhoto(bytes)) {
        emit messageRequested(texts::displayText(UploadFailed));
        return;
    }
    m_photoButton->setEnabled(false);
    QPointer<TFAcc2> self(this);
    // After a successful put, the photo is fetched back and shown, so the preview matches what the
    // service stores. A failed fetch or a non-JPEG reply shows the placeholder and emits
    // photoChanged with a null image.
    m_service.photoPut(m_user.Nick, bytes, [self](bool ok) {
        TFAcc2 *dialog = self.data();
        if (!dialog) {
            return;
        }
        if (!ok) {
            // A failed put enables the button again for another try.
            dialog->m_photoButton->setEnabled(true);
            emit dialog->messageRequested(texts::displayText(UploadFailed));
            return;
        }
        dialog->m_service.photoGet(dialog->m_user.Nick, [self](bool got, const QByteArray &jpeg) {
            TFAcc2 *again = self.data();
            if (!again) {
                return;
            }
            const auto image = got ? readJpeg(jpeg) : std::nullopt;
            again->showPhoto(image.value_or(QImage()));
            emit again->photoChanged(image.value_or(QImage()));
        });
    });
}

// A mouse release on the photo opens the chooser. The event is consumed even when the chooser is
// cancelled; all other events go to QDialog.
bool TFAcc2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_photo && event->type() == QEvent::MouseButtonRelease) {
        const QString path =
            QFileDialog::getOpenFileName(this, texts::displayText(RefreshPhoto), QString(),
                                         QStringLiteral("JPEG (*.jpg *.jpeg)"));
        if (!path.isEmpty()) {
            choosePhoto(path);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace moravel::online
