// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/playrules.h"
#include "online/worldwindows.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace moravel {
class TKyxCardsButton;
}

namespace moravel::online {

class WebServices;

// The chat state of the run, shared by the main window's checks and the chat window.
struct ChatState {
    int newestShown = 0;
    int lastSeen = 0;
    bool lastAtBottom = false;
    bool openOnNew = false;
    bool newChat = false;
    QString filePath; // "KyxChatKyx.ini"

    void load(); // from the file, created when missing
    void save() const;
};

// What the board shows.
struct ChatBoard {
    bool read = false;
    bool ok = false;
    RecordList lines{};
    int lastSeen = 0; // messages above it carry the "new" picture
};

// `TFormChat`: the board of the ten newest messages and the line to write one.
class TFormChat : public QDialog {
    Q_OBJECT
public:
    TFormChat(WebServices &web, PassportHolder &passport, ChatState &state, QString gameName,
              QWidget *parent = nullptr);

    const ChatBoard &board() const { return m_board; }
    QLineEdit *input() const { return m_input; }
    TKyxCardsButton *sendButton() const { return m_send; }
    QCheckBox *bottomBox() const { return m_bottom; }
    QCheckBox *openOnNewBox() const { return m_openOnNew; }
    QPushButton *refreshButton() const { return m_refresh; }
    // The board slot (1..10) line k (1..10) is drawn in.
    int slotOfLine(int line) const { return chatSlot(line, m_state.lastAtBottom); }

    void redrawBoard();
    void sendMessage();
    void refresh();
    // The 15-second timer's step.
    void timerStep();

signals:
    void messageRequested(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool passportReady() const;

    WebServices &m_web;
    PassportHolder &m_passport;
    ChatState &m_state;
    QString m_gameName;
    ChatBoard m_board;
    int m_generation = 0;
    QWidget *m_view = nullptr;
    QLineEdit *m_input = nullptr;
    TKyxCardsButton *m_send = nullptr;
    QCheckBox *m_bottom = nullptr;
    QCheckBox *m_openOnNew = nullptr;
    QPushButton *m_refresh = nullptr;
    QTimer *m_timer = nullptr;
    bool m_sending = false;
};

} // namespace moravel::online
