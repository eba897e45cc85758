// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/records.h"

#include <QDialog>
#include <QImage>
#include <array>

class QLabel;
class QLineEdit;

namespace moravel {
class TKyxCardsButton;
}

namespace moravel::online {

class AccountService;

inline constexpr QSize PhotoSize{200, 250};

// A member's photo must be a JPEG of exactly 200 x 250 pixels.
bool isAccountPhoto(const QByteArray &bytes);

// Personal information as it may be sent: the characters that would break a
// service record or a body ('$', '~', '*', '#', '&', '=') become blanks.
TInfo14 cleanedInfo(const TInfo14 &info);

// `TFAcc2`: the signed-in member's personal information and photo.
class TFAcc2 : public QDialog {
    Q_OBJECT
public:
    // The fields in the order of their labels (texts 258 to 271).
    enum InfoField {
        Name,
        LastName,
        About,
        Telephone,
        EMail,
        WebSite,
        Skype,
        OK,
        VK,
        Telegram,
        Facebook,
        Twitter,
        Instagram,
        YouTube,
        InfoFieldCount
    };
    static int limit(InfoField field);

    TFAcc2(AccountService &service, const TKyxUser &user, const QImage &photo,
           QWidget *parent = nullptr);
    ~TFAcc2() override;

    const TInfo14 &info() const { return m_user.Info; }
    QLineEdit *edit(InfoField field) const { return m_edits[static_cast<size_t>(field)]; }
    TKyxCardsButton *infoButton() const { return m_infoButton; }
    TKyxCardsButton *photoButton() const { return m_photoButton; }

    // The photo area's click opens a picture dialog and passes the file here.
    void choosePhoto(const QString &path);

public slots:
    void updateInfo();
    void uploadPhoto();

signals:
    void infoChanged(const moravel::online::TInfo14 &info);
    void photoChanged(const QImage &photo);
    // A message for the user (texts 272, 273); the opener shows it.
    void messageRequested(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TInfo14 typedInfo() const;
    void showInfo(const TInfo14 &info);
    void showPhoto(const QImage &photo);

    AccountService &m_service;
    TKyxUser m_user;
    QString m_photoPath;
    std::array<QLineEdit *, InfoFieldCount> m_edits{};
    QLabel *m_photo = nullptr;
    TKyxCardsButton *m_infoButton = nullptr;
    TKyxCardsButton *m_photoButton = nullptr;
    int m_showing = 0;
};

} // namespace moravel::online
