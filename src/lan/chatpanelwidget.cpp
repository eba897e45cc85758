// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/chatpanelwidget.h"

#include "lan/lansession.h"
#include "lan/messages.h"
#include "widgets/kyxcardsbutton.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

namespace moravel::lan {

namespace {

// Layout numbers in unscaled units. S() multiplies each by m_scale and rounds.
constexpr double LineLimit = 85;
constexpr double LineLeft = 20;
constexpr double LineStep = 14;
constexpr double LineTop = 3;
constexpr double FontHeight = 14;

QColor toQColor(ChatColour c)
{
    return {c.red, c.green, c.blue};
}

} // namespace

// m_font starts as the widget's own font until setTextFont replaces it.
ChatPanelWidget::ChatPanelWidget(QWidget *parent) : QWidget(parent), m_font(font())
{
    setObjectName(QStringLiteral("ChatPanel"));
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("Edit1"));
    // What the wire carries of a line; more would be cut without a word.
    m_input->setMaxLength(ChatTextCap);
    m_send = new TKyxCardsButton(this);
    m_send->setObjectName(QStringLiteral("BitBtn1"));
    m_send->setText(QStringLiteral(">"));
    m_send->setFocusPolicy(Qt::StrongFocus);
    // Key presses on the send button pass through eventFilter, where the 48213 switch is read.
    m_send->installEventFilter(this);
    connect(m_input, &QLineEdit::returnPressed, this, &ChatPanelWidget::send);
    connect(m_send, &QPushButton::clicked, this, &ChatPanelWidget::send);
    // Input and button stay disabled until a session or a feed owner opens them.
    chatEnabled(false);
    // The default layout agrees with m_memo's initial value. The union of the three rectangles is
    // (0, 0, 130, 126).
    place({QRect(0, 0, 130, 90), QRect(0, 98, 94, 20), QRect(95, 91, 35, 35), 1.0});
}

void ChatPanelWidget::setSession(LanSession *session)
{
    // Drops the old session's connections to this widget, so it can no longer repaint the panel or
    // switch the input.
    if (m_session) {
        m_session->disconnect(this);
    }
    m_session = session;
    if (m_session) {
        // A session replaces any feed. currentLines would prefer the session anyway, but the old
        // send callback must not stay callable.
        m_feedLines = nullptr;
        m_feedSend = {};
        connect(m_session, &LanSession::chatChanged, this, qOverload<>(&QWidget::update));
        connect(m_session, &LanSession::chatEnabledChanged, this, &ChatPanelWidget::chatEnabled);
        chatEnabled(m_session->chatEnabled());
    } else {
        chatEnabled(false);
    }
    update();
}

void ChatPanelWidget::setFeed(const ChatPanel *lines, std::function<void(const QString &)> send)
{
    // Detaching disables the input. The feed's owner opens it again through setInputEnabled.
    setSession(nullptr);
    m_feedLines = lines;
    m_feedSend = std::move(send);
    update();
}

const ChatPanel *ChatPanelWidget::currentLines() const
{
    // QPointer reads as null once the session is destroyed, and the feed's lines, if any, are
    // shown instead.
    if (const LanSession *session = m_session.data()) {
        return &session->chatPanel();
    }
    return m_feedLines;
}

void ChatPanelWidget::place(const ChatPlacement &placement)
{
    // A zero or negative scale is treated as 1.
    m_scale = placement.scale > 0 ? placement.scale : 1.0;
    // The widget covers the bounding rectangle of all three parts. Each child is placed relative
    // to that rectangle's top-left, so the parent's coordinates become the widget's own.
    const QRect all = placement.memo.united(placement.line).united(placement.button);
    setGeometry(all);
    const QPoint origin = all.topLeft();
    m_memo = placement.memo.translated(-origin);
    m_input->setGeometry(placement.line.translated(-origin));
    m_send->setGeometry(placement.button.translated(-origin));
    QFont inputFont = m_input->font();
    // At scale 1.5 the input font is round(14 × 1.5) = 21 pixels.
    inputFont.setPixelSize(std::max(1, S(FontHeight)));
    m_input->setFont(inputFont);
    // The sign grows with its button and stays light on the dark face.
    QFont sign = m_send->font();
    sign.setPixelSize(std::max(1, S(FontHeight + 6)));
    sign.setBold(true);
    m_send->setFont(sign);
    m_send->setFontColor(Qt::white);
    update();
}

void ChatPanelWidget::setFramePicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void ChatPanelWidget::setTextFont(const QFont &font)
{
    m_font = font;
    update();
}

int ChatPanelWidget::S(double v) const
{
    return static_cast<int>(std::lround(v * m_scale));
}

QFont ChatPanelWidget::lineFont() const
{
    // The height is that of a whole text line, leading included, so that lines
    // 14 units apart do not overlap.
    const int height = std::max(1, S(FontHeight));
    QFont f = m_font;
    int pixels = height;
    f.setPixelSize(pixels);
    // Shrinks the pixel size one step at a time until the font's full line height fits the scaled
    // 14 units. It never goes below 1.
    while (pixels > 1 && QFontMetrics(f).height() > height) {
        f.setPixelSize(--pixels);
    }
    return f;
}

QString ChatPanelWidget::shownLine(int n) const
{
    const ChatPanel *lines = currentLines();
    // An out-of-range n or an absent chat gives empty text, as does an empty line.
    if (!lines || n < 1 || n > 4) {
        return {};
    }
    const ChatLine &line = lines->line(n);
    if (line.sender == 0) {
        return {};
    }
    const QFontMetrics metrics(lineFont());
    // The limit is scaled too: at scale 2 a line may be 170 pixels wide before it is cut.
    return fitChatText(
        line.text, [&metrics](const QString &t) { return metrics.horizontalAdvance(t); },
        S(LineLimit));
}

void ChatPanelWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_picture.isNull()) {
        // drawPixmap into a rectangle stretches the picture to the memo's size.
        p.drawPixmap(m_memo, m_picture);
    } else {
        p.setRenderHint(QPainter::Antialiasing);
        // The border is at least 1 pixel. The rectangle is inset by half the pen width so the
        // stroke stays inside the memo.
        const double border = std::max(1.0, 3 * m_scale);
        p.setPen(QPen(QColor(120, 80, 30), border));
        p.setBrush(QColor(250, 240, 215));
        p.drawRoundedRect(QRectF(m_memo).adjusted(border / 2, border / 2, -border / 2, -border / 2),
                          6 * m_scale, 6 * m_scale);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    const ChatPanel *lines = currentLines();
    if (!lines) {
        return;
    }
    p.setFont(lineFont());
    // Clipping keeps long or low text inside the memo and off the input box.
    p.setClipRect(m_memo);
    const QFontMetrics metrics(p.font());
    for (int n = 1; n <= 4; ++n) {
        const ChatLine &line = lines->line(n);
        if (line.sender == 0) {
            continue;
        }
        p.setPen(toQColor(chatColour(line.sender)));
        // The line's top edge sits at 14 x line + 3; the painter wants the baseline.
        const int top = m_memo.top() + S(LineStep * n + LineTop);
        p.drawText(m_memo.left() + S(LineLeft), top + metrics.ascent(), shownLine(n));
    }
}

bool ChatPanelWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Every printable character of the press goes into the buffer, so one event carrying several
    // characters may toggle more than once. The base filter then runs, and the key still reaches
    // the button.
    if (watched == m_send && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        for (const QChar c : typed) {
            if (c.isPrint() && m_hidden.type(c)) {
                m_allHands = !m_allHands;
                emit allHandsToggled(m_allHands);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChatPanelWidget::send()
{
    // Without a session, a non-empty line goes to the feed callback only while the input is
    // enabled. With a session, the session's own chat switch decides instead.
    if (!m_session && m_feedSend && !m_input->text().isEmpty() && m_input->isEnabled()) {
        m_feedSend(m_input->text());
        m_input->clear();
        return;
    }
    if (!m_session || m_input->text().isEmpty() || !m_session->chatEnabled()) {
        return;
    }
    m_session->sendChat(m_input->text());
    // The box is cleared only once the text has been handed on. Refused text stays in the box.
    m_input->clear();
}

void ChatPanelWidget::chatEnabled(bool enabled)
{
    // The button follows the input box, so the send button's focus for the switch is only possible
    // while chat is open.
    m_input->setEnabled(enabled);
    m_send->setEnabled(enabled);
}

} // namespace moravel::lan
