// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/chatwindow.h"

#include "online/fieldcheck.h"
#include "online/flags.h"
#include "online/webservices.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"
#include "widgets/kyxcardsbutton.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace moravel::online {

namespace {

// Text rows passed to texts::displayText for the window's captions and the send-failure message.
enum Row {
    SendFailed = 157,
    SendText = 158,
    CloseText = 159,
    PassportText = 163,
    ChatCaption = 179,
    BottomText = 180,
    OpenOnNewText = 181,
};

// Each slot is one header row and one message row, 25 pixels each.
constexpr int SlotHeight = 50;
// Timer period: a send, a LastAtBottom toggle or a refresh stays locked until the next tick, so
// for up to 15 seconds.
constexpr int TimerSeconds = 15;

// Draws one row of a slot in `area`: a row wider than the board is drawn smaller,
// down to two thirds, and only what is still too wide is cut with an ellipsis.
void drawFitted(QPainter &p, const QRect &area, const QString &text)
{
    // save and restore keep the shrunk font from reaching the caller or the next call.
    p.save();
    QFont f = p.font();
    const int natural = QFontMetrics(f).horizontalAdvance(text);
    if (natural > area.width() && natural > 0) {
        // A pixel-sized font reports a point size of -1, so its pixel size is scaled instead.
        const double size = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
        // A 600-pixel text in a 400-pixel area at 12 points gives 12 * 400 / 600 = 8, equal to the
        // two-thirds floor; at 900 pixels the ratio gives 5.3, but the floor keeps 8 and
        // elidedText cuts the rest.
        const double fitted = std::max(size * 2 / 3, size * area.width() / natural);
        if (f.pointSizeF() > 0) {
            f.setPointSizeF(fitted);
        } else {
            f.setPixelSize(std::max(1, static_cast<int>(fitted)));
        }
        p.setFont(f);
    }
    p.drawText(area, Qt::AlignVCenter,
               QFontMetrics(f).elidedText(text, Qt::ElideRight, area.width()));
    p.restore();
}

} // namespace

void ChatState::load()
{
    // Only the three persisted fields are copied; newestShown and newChat keep their values.
    const ChatFile file = readChatFile(filePath);
    lastSeen = file.lastSeen;
    lastAtBottom = file.lastAtBottom;
    openOnNew = file.openOnNew;
}

void ChatState::save() const
{
    writeChatFile(filePath, ChatFile{lastSeen, lastAtBottom, openOnNew});
}

// Ten slots of two rows each.
class ChatBoardView : public QWidget {
public:
    ChatBoardView(const ChatBoard &board, const ChatState &state, QWidget *parent)
        : QWidget(parent), m_board(board), m_state(state)
    {
        setMinimumSize(620, TopTenLines * SlotHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const int w = width();
        // Both bands of every slot are painted first, so an unread or failed board still shows its
        // empty slots.
        for (int slot = 0; slot < TopTenLines; ++slot) {
            const int y = slot * SlotHeight;
            p.fillRect(QRect(0, y, w, SlotHeight / 2), QColor(0xe6, 0xee, 0xf8));
            p.fillRect(QRect(0, y + SlotHeight / 2, w, SlotHeight / 2), QColor(0xf8, 0xfa, 0xfd));
        }
        // Until the first reply to redrawBoard arrives, read stays false and only the bands show.
        if (!m_board.read) {
            return;
        }
        // A failed read writes its notice in the first slot's header band and draws no messages.
        if (!m_board.ok) {
            p.setPen(Qt::darkRed);
            p.drawText(QRect(0, 0, w, SlotHeight / 2), Qt::AlignCenter,
                       QStringLiteral("No Connect"));
            return;
        }
        const QFont plain = font();
        QFont bold = plain;
        bold.setBold(true);
        for (int k = 1; k <= TopTenLines; ++k) {
            // Line k is lines[k - 1]; chatSlot picks its slot from lastAtBottom, so the list is
            // drawn top-down or bottom-up without being reordered.
            const TKyxRecord &line = m_board.lines[static_cast<size_t>(k - 1)];
            if (line.isEmpty()) {
                continue;
            }
            const int y = (chatSlot(k, m_state.lastAtBottom) - 1) * SlotHeight;
            const int half = SlotHeight / 2;
            int x = 4;
            // Score is the message number; with lastSeen 41, messages 42 and up get the picture.
            const bool fresh = line.Score > m_board.lastSeen;
            if (fresh) {
                p.drawPixmap(x, y + 9,
                             widgets::dialogPicture(QStringLiteral("GNew"), QSize(32, 32)));
            }
            // x advances whether or not the picture was drawn, which keeps the columns aligned.
            x += 36;
            p.setPen(QColor(0x20, 0x30, 0x60));
            p.setFont(bold);
            p.drawText(QRect(x, y, 44, half), Qt::AlignVCenter, QString::number(line.Score) + u'.');
            x += 46;
            DrawFlag(line.Country, p, QPoint(x, y + (half - FlagSize.height()) / 2));
            x += 22;
            // R07 carries the sender's sex letter, as sendMessage fills it; an empty value draws
            // the 'M' face.
            FaceIcon(line.R07.isEmpty() ? QChar(u'M') : line.R07.front(), p,
                     QPoint(x, y + (half - 16) / 2));
            x += 20;
            p.setFont(plain);
            // Header row: city, the R09 stamp and R08, then the nick, after the number, flag and
            // face columns.
            drawFitted(p, QRect(x, y, w - x - 4, half),
                       chatShownText(line.City) + QStringLiteral(" : ") + chatShownText(line.R09) +
                           u' ' + line.R08 + QStringLiteral(" : ") + chatShownText(line.Nick));
            p.setPen(Qt::black);
            // The message row starts under the number column and uses all the width that is left.
            drawFitted(p, QRect(40, y + half, w - 44, half), chatShownText(line.R10));
        }
    }

private:
    // These are references into the owning TFormChat, which outlives this child view.
    const ChatBoard &m_board;
    const ChatState &m_state;
};

TFormChat::TFormChat(WebServices &web, PassportHolder &passport, ChatState &state, QString gameName,
                     QWidget *parent)
    : QDialog(parent), m_web(web), m_passport(passport), m_state(state),
      m_gameName(std::move(gameName))
{
    setObjectName(QStringLiteral("FormChat"));
    setWindowTitle(texts::displayText(ChatCaption));
    // The view holds m_board and m_state by reference, so each repaint shows what redrawBoard last
    // stored.
    m_view = new ChatBoardView(m_board, m_state, this);
    m_view->setObjectName(QStringLiteral("Board"));
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("ChatInput"));
    // The maximum length bounds typing; sendMessage cuts the text again with left().
    m_input->setMaxLength(ChatInputLimit);
    m_send = new TKyxCardsButton(this);
    m_send->setObjectName(QStringLiteral("Send"));
    m_send->setText(texts::displayText(SendText));
    auto *passportButton = new TKyxCardsButton(this);
    passportButton->setObjectName(QStringLiteral("Passport"));
    passportButton->setText(texts::displayText(PassportText));
    auto *close = new TKyxCardsButton(this);
    close->setObjectName(QStringLiteral("Close"));
    close->setText(texts::displayText(CloseText));
    m_bottom = new QCheckBox(texts::displayText(BottomText), this);
    m_bottom->setObjectName(QStringLiteral("LastAtBottom"));
    m_bottom->setChecked(m_state.lastAtBottom);
    m_openOnNew = new QCheckBox(texts::displayText(OpenOnNewText), this);
    m_openOnNew->setObjectName(QStringLiteral("OpenOnNew"));
    m_openOnNew->setChecked(m_state.openOnNew);
    m_refresh = new QPushButton(this);
    m_refresh->setObjectName(QStringLiteral("Refresh"));
    m_refresh->setIcon(refreshPicture(QSize(32, 32)));
    m_refresh->setIconSize(QSize(32, 32));
    m_refresh->setFlat(true);

    connect(m_input, &QLineEdit::returnPressed, this, &TFormChat::sendMessage);
    connect(m_send, &QPushButton::clicked, this, &TFormChat::sendMessage);
    connect(passportButton, &QPushButton::clicked, this, [this] {
        // After the passport dialog, the input is enabled only if the passport is valid and no
        // send is running.
        openPassportDialog(this, m_passport,
                           [this] { m_input->setEnabled(passportReady() && !m_sending); });
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_refresh, &QPushButton::clicked, this, &TFormChat::refresh);
    connect(m_bottom, &QCheckBox::toggled, this, [this](bool on) {
        m_state.lastAtBottom = on;
        // The setting is saved before the reread, so the new order persists even if the read
        // fails.
        m_state.save();
        redrawBoard();
        m_bottom->setEnabled(false); // until the timer: each change reads the board
    });
    connect(m_openOnNew, &QCheckBox::toggled, this, [this](bool on) {
        m_state.openOnNew = on;
        m_state.save();
    });

    auto *line = new QHBoxLayout;
    line->addWidget(m_input, 1);
    line->addWidget(m_send);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(m_bottom);
    boxes->addWidget(m_openOnNew);
    boxes->addStretch();
    boxes->addWidget(m_refresh);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(passportButton);
    bottom->addStretch();
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(line);
    layout->addLayout(boxes);
    layout->addLayout(bottom);
    // Tab goes through the rows from top to bottom, as they are seen.
    QWidget *const order[] = {m_input,   m_send,         m_bottom, m_openOnNew,
                              m_refresh, passportButton, close};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    m_timer = new QTimer(this);
    m_timer->setInterval(TimerSeconds * 1000);
    connect(m_timer, &QTimer::timeout, this, &TFormChat::timerStep);
}

bool TFormChat::passportReady() const
{
    return isPassportValid(m_passport.passport.name, m_passport.passport.city);
}

void TFormChat::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show; the isActive check limits input setup, the timer start and the
    // first read to the first show.
    if (!m_timer->isActive()) {
        m_input->setEnabled(passportReady());
        m_timer->start();
        redrawBoard();
    }
}

void TFormChat::timerStep()
{
    // Each tick reopens what a send, a toggle or a refresh closed; the input still needs a valid
    // passport and no send in flight.
    m_refresh->show();
    m_input->setEnabled(passportReady() && !m_sending);
    m_bottom->setEnabled(true);
}

void TFormChat::refresh()
{
    // A hidden button means a refresh already ran in this timer period. While the window is hidden
    // the check is skipped, so a refresh made before showing still reads.
    if (!m_refresh->isVisible() && isVisible()) {
        return;
    }
    redrawBoard();
    m_refresh->hide();
}

void TFormChat::redrawBoard()
{
    // Each call bumps the generation, and a reply applies only if no later call has begun, so a
    // slow older reply cannot overwrite a newer board; QPointer makes a reply after destruction do
    // nothing.
    const int generation = ++m_generation;
    QPointer<TFormChat> self(this);
    m_web.wtRead(ChatGameId, [self, generation](const Parsed<RecordList> &read) {
        TFormChat *chat = self.data();
        if (chat == nullptr || chat->m_generation != generation) {
            return;
        }
        chat->m_board.read = true;
        chat->m_board.ok = read.ok;
        chat->m_board.lines = read.value;
        // lastSeen is taken when the reply lands, so a send that raised it shows its own message
        // as already seen.
        chat->m_board.lastSeen = chat->m_state.lastSeen;
        if (read.ok) {
            // lines[0] is read as the newest message; a failed read keeps the earlier newestShown.
            chat->m_state.newestShown = read.value[0].isEmpty() ? 0 : read.value[0].Score;
        }
        chat->m_view->update();
    });
}

void TFormChat::sendMessage()
{
    const QString typed = m_input->text();
    // Return in the input reaches here even while Send is disabled, so m_sending and the input's
    // state are checked as well.
    if (typed.trimmed().isEmpty() || m_sending || !m_input->isEnabled()) {
        return;
    }
    // The text is cut to ChatInputLimit before chatWireText converts it.
    const QString text = chatWireText(typed.left(ChatInputLimit));
    const QString stamp = chatStamp(QDateTime::currentDateTime(), m_gameName);
    m_sending = true;
    m_send->setEnabled(false);
    QPointer<TFormChat> self(this);
    // Called only once the window is known to be alive.
    const auto failed = [](TFormChat *chat) {
        chat->m_sending = false;
        chat->m_send->setEnabled(true);
        emit chat->messageRequested(texts::displayText(SendFailed));
    };
    // A send reads the board to learn the newest number, then writes the new record one above it.
    m_web.wtRead(ChatGameId, [self, text, stamp, failed](const Parsed<RecordList> &read) {
        TFormChat *chat = self.data();
        if (chat == nullptr) {
            return;
        }
        if (!read.ok) {
            failed(chat);
            return;
        }
        // With newest 41 the record gets Score 42; on an empty board it gets 1.
        const int newest = read.value[0].isEmpty() ? 0 : read.value[0].Score;
        const Passport &p = chat->m_passport.passport;
        TKyxRecord record;
        record.Nick = chatWireText(p.name);
        record.City = chatWireText(p.city);
        record.Country = p.country;
        record.Score = newest + 1;
        record.R07 = p.sex;
        record.R09 = stamp;
        record.R10 = text;
        chat->m_web.wtWrite(ChatGameId, record, [self, newest, failed](const Parsed<int> &done) {
            TFormChat *window = self.data();
            if (window == nullptr) {
                return;
            }
            if (!done.ok) {
                failed(window);
                return;
            }
            window->m_sending = false;
            window->m_send->setEnabled(true);
            window->m_input->clear();
            window->m_input->setEnabled(false); // the timer opens it again
            window->m_refresh->hide();
            // Both counters jump to the user's own message, so it is not drawn as new and done()
            // keeps it seen.
            window->m_state.newestShown = newest + 1;
            window->m_state.lastSeen = newest + 1;
            window->m_state.save();
            window->redrawBoard();
        });
    });
}

void TFormChat::done(int result)
{
    // Every close path (Close, Escape or the close box) goes through done(); the newest number
    // last read becomes the seen mark.
    m_state.lastSeen = m_state.newestShown;
    m_state.save();
    QDialog::done(result);
}

} // namespace moravel::online
