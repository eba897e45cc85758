// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/passportdialog.h"
#include "online/records.h"
#include "records/evaluation.h"

#include <QDialog>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <array>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace moravel {
class TKyxCardsButton;
}

namespace moravel::online {

class WebServices;

// The passport as the world windows share it: the run's value and a way to keep it.
struct PassportHolder {
    Passport passport;
    std::function<void(const Passport &)> keep; // saves it with the settings
};

// The refresh picture of the viewer and the chat: a circular arrow.
QPixmap refreshPicture(QSize size);

// Opens the passport dialog window-modally; `after` runs once it has closed.
TFormServerInfo *openPassportDialog(QWidget *parent, PassportHolder &holder,
                                    std::function<void()> after);

// What the viewer draws for the current category.
struct WorldBoard {
    int category = 3;
    bool tableRead = false; // a reply (either way) for the category's table has arrived
    bool tableOk = false;
    RecordList lines{};
    std::optional<int> count; // WtCount, when it answered
    bool mineRead = false;
    bool mineOk = false;
    RecordList mine{};
    TopTenList club{};                                         // category 1
    QList<records::TopTenRow> local;                           // categories 6 and 7
    std::function<void(QPainter &, const QRect &)> tournament; // category 5, once read
};

// A text the viewer drew shortened to fit its column: where it stands, what was drawn
// and the whole text its tooltip shows.
struct CutCell {
    QRect area;
    QString shown;
    QString whole;
};

// `TFormServerRead`: the world top ten, one category of seven at a time.
class TFormServerRead : public QDialog {
    Q_OBJECT
public:
    // The local top-ten rows of games with the computer (6) or of network games (7).
    using LocalRows = std::function<QList<records::TopTenRow>(int category)>;

    TFormServerRead(WebServices &web, PassportHolder &passport, QString accountNick,
                    QString accountCity, LocalRows localRows, QWidget *parent = nullptr);
    ~TFormServerRead() override;

    // The category kept for the run; opening the viewer keeps 2 to 4, anything else is 3.
    static int category();
    static void setCategory(int category);
    static int categoryOnOpen(int category);
    static QString heading(int category);

    // Category 5 is the online tournament's top ten, which this library does not know:
    // the reader is given by the window that opens the viewer and answers with what
    // paints it. Without one the category draws "No Connect".
    using TournamentPainter = std::function<void(QPainter &, const QRect &)>;
    using TournamentBoard = std::function<void(std::function<void(TournamentPainter)> done)>;
    void setTournamentBoard(TournamentBoard read);

    const WorldBoard &board() const { return m_board; }
    QPushButton *categoryButton(int category) const;
    QPushButton *refreshButton() const { return m_refresh; }
    QWidget *boardView() const;
    // The texts shortened at the last paint of the board.
    QList<CutCell> cutCells() const;
    // Selects and redraws a category, as its button does.
    void showCategory(int category);
    void refresh();

private:
    void readCategory();

    WebServices &m_web;
    PassportHolder &m_passport;
    QString m_accountNick, m_accountCity;
    LocalRows m_localRows;
    TournamentBoard m_tournamentBoard;
    WorldBoard m_board;
    int m_generation = 0;
    class BoardView *m_view = nullptr;
    std::array<QPushButton *, 7> m_categories{};
    QPushButton *m_refresh = nullptr;
    QTimer *m_refreshTimer = nullptr;
};

// `TFormServerWrite`: sends one finished cycle's score into the Windows table.
class TFormServerWrite : public QDialog {
    Q_OBJECT
public:
    TFormServerWrite(WebServices &web, PassportHolder &passport, int score,
                     QWidget *parent = nullptr);

    TKyxCardsButton *sendButton() const { return m_send; }
    TKyxCardsButton *passportButton() const { return m_passportButton; }
    int place() const { return m_place; }
    bool sent() const { return m_sent; }
    // The passport dialog while it is open.
    TFormServerInfo *passportDialog() const { return m_passportDialog.data(); }
    void send();
    void editPassport();

signals:
    void messageRequested(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showValues();

    WebServices &m_web;
    PassportHolder &m_passport;
    int m_score = 0;
    int m_place = -1;
    bool m_sent = false;
    bool m_firstShow = true;
    QLabel *m_values = nullptr;
    TKyxCardsButton *m_send = nullptr;
    TKyxCardsButton *m_passportButton = nullptr;
    QPointer<TFormServerInfo> m_passportDialog;
};

// `TFStat`: the world statistics of the game and the like button.
class TFStat : public QDialog {
    Q_OBJECT
public:
    // Asks for a nick; nothing when cancelled.
    using AskNick = std::function<std::optional<QString>()>;

    // `likeSent` is the settings flag; `saveSettings` writes it with the passport.
    TFStat(WebServices &web, PassportHolder &passport, bool &likeSent,
           std::function<void()> saveSettings, QWidget *parent = nullptr);

    void setAskNick(AskNick ask) { m_askNick = std::move(ask); }
    QPushButton *likeButton() const { return m_like; }
    // The ten values as shown.
    QStringList values() const;
    void like();

private:
    void read();

    WebServices &m_web;
    PassportHolder &m_passport;
    bool &m_likeSent;
    std::function<void()> m_save;
    AskNick m_askNick;
    std::array<QLabel *, 10> m_values{};
    int m_likes = 0;
    bool m_read = false;
    QPushButton *m_like = nullptr;
};

} // namespace moravel::online
