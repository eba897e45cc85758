// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "lan/chatpanel.h"
#include "lan/hiddenmode.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLineEdit;

namespace moravel {
class TKyxCardsButton;
}

namespace moravel::lan {

class LanSession;

// Where the three parts of the chat go, in the parent's pixels.
struct ChatPlacement {
    QRect memo;   // ImageMemo, the four lines
    QRect line;   // Edit1, the input box
    QRect button; // BitBtn1, the send button
    double scale = 1.0;
};

// The chat of a LAN game: four coloured lines over their frame picture, the input
// box and the send button. One widget spanning the three rectangles; what lies
// between them stays the parent's. Typing 48213 on the focused send button
// toggles the display of all hands.
class ChatPanelWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChatPanelWidget(QWidget *parent = nullptr);

    // Follows the session's chat lines and its chat switch; nullptr detaches.
    void setSession(LanSession *session);
    // A chat that is not a LAN session's (the tournament link): the lines shown and
    // where a typed line goes; the owner opens the input and repaints on news.
    void setFeed(const ChatPanel *lines, std::function<void(const QString &)> send);
    void setInputEnabled(bool enabled) { chatEnabled(enabled); }
    // The table's chat rectangles (its layout's memo, chatLine and sendButton).
    void place(const ChatPlacement &placement);
    // The frame under the lines, stretched to the panel: the graphics library's
    // "RamkaERSm" in the small window, else "RamkaERBg". Without one a plain frame
    // is drawn.
    void setFramePicture(const QPixmap &picture);
    // The main text font; its height follows the scale.
    void setTextFont(const QFont &font);

    bool allHandsShown() const { return m_allHands; }
    QLineEdit *input() const { return m_input; }
    TKyxCardsButton *sendButton() const { return m_send; }
    QRect memoRect() const { return m_memo; } // in the widget's own pixels
    // The text of line n (1..4) as drawn, cut to the panel's width.
    QString shownLine(int n) const;

Q_SIGNALS:
    void allHandsToggled(bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void send();
    void chatEnabled(bool enabled);
    QFont lineFont() const;
    int S(double v) const;

    const ChatPanel *currentLines() const;

    QPointer<LanSession> m_session;
    const ChatPanel *m_feedLines = nullptr;
    std::function<void(const QString &)> m_feedSend;
    QLineEdit *m_input = nullptr;
    TKyxCardsButton *m_send = nullptr;
    QRect m_memo{0, 0, 130, 90};
    double m_scale = 1.0;
    QFont m_font;
    QPixmap m_picture;
    HiddenModeBuffer m_hidden;
    bool m_allHands = false;
};

} // namespace moravel::lan
