// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "online/worldwindows.h"

#include "online/accountsession.h"
#include "online/countries.h"
#include "online/fieldcheck.h"
#include "online/flags.h"
#include "online/playrules.h"
#include "online/webservices.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"
#include "widgets/kyxcardsbutton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace moravel::online {

namespace {

// These are text row numbers passed to texts::displayText. TFStat's label loop reads the two noted
// ranges by offset from their first rows.
enum Row {
    TopTenPaused = 154,
    NotWritten = 156,
    SendText = 158,
    CloseText = 159,
    YourScore = 160,
    YourPlace = 161,
    NumberOfGames = 162,
    PassportText = 163,
    NickText = 164,
    StatisticsCaption = 182,
    FirstStatLabel = 183, // 183..186
    LikeText = 187,
    StatNote = 1019,
    FirstGameLabel = 1020, // 1020..1025
};

// Pitch is the height in pixels of one table line. BoardView's minimum size and every row position
// are derived from it.
constexpr int Pitch = 31;
// After a refresh, the hidden refresh button reappears once this many seconds have passed.
constexpr int RefreshSeconds = 10;
const char NoConnect[] = "No Connect";

// s_category is the category shared by all viewers for the life of the process, always kept within
// 1..7 by the setters.
int s_category = 3;

int tableIdOf(int category)
{
    // Categories 2 and 4 read tables at fixed offsets from GameId; 3 and any other value read
    // GameId itself. readCategory calls this only for 2, 3 and 4.
    switch (category) {
    case 2:
        return GameId + AccountTableOffset;
    case 4:
        return GameId + PhoneTableOffset;
    default:
        return GameId;
    }
}

} // namespace

QPixmap refreshPicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pixmap.rect()).adjusted(4, 4, -4, -4);
    QPen pen(QColor(0x1e, 0x7a, 0x30), std::max(2.0, size.width() / 8.0), Qt::SolidLine,
             Qt::RoundCap);
    p.setPen(pen);
    // Angles are in sixteenths of a degree: the arc starts at 60 degrees and sweeps 290, leaving a
    // 70-degree gap at the upper right where the head is drawn.
    p.drawArc(r, 60 * 16, 290 * 16);
    // The arrow head at the arc's open end.
    const QPointF tip(r.center().x() + r.width() / 2 * 0.5, r.top() + r.height() * 0.067);
    const double a = pen.widthF() * 1.4;
    QPainterPath head;
    head.moveTo(tip + QPointF(a, -a * 0.2));
    head.lineTo(tip + QPointF(-a * 0.6, -a * 1.1));
    head.lineTo(tip + QPointF(-a * 0.4, a * 1.0));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(pen.color());
    p.drawPath(head);
    return pixmap;
}

TFormServerInfo *openPassportDialog(QWidget *parent, PassportHolder &holder,
                                    std::function<void()> after)
{
    // The dialog deletes itself when closed. Both connections use parent as their context, so they
    // stop when the parent is destroyed. holder is captured by reference and must live as long as
    // those connections.
    auto *dialog = new TFormServerInfo(holder.passport, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &TFormServerInfo::passportChanged, parent,
                     [&holder](const Passport &passport) {
                         holder.passport = passport;
                         if (holder.keep) {
                             holder.keep(passport);
                         }
                     });
    // after runs however the dialog ends, whether accepted or rejected.
    QObject::connect(dialog, &QDialog::finished, parent, [after = std::move(after)] {
        if (after) {
            after();
        }
    });
    // open() shows the dialog window-modally and returns at once; results arrive only through the
    // two connections above.
    dialog->open();
    return dialog;
}

// The viewer's drawing area.
class BoardView : public QWidget {
public:
    explicit BoardView(const WorldBoard &board, QWidget *parent) : QWidget(parent), m_board(board)
    {
        // The height leaves room for two Pitch lines, ten table lines, six 22-pixel lines (the
        // count plus five own lines) and a margin: 62 + 310 + 132 + 10 = 514.
        setMinimumSize(560, 2 * Pitch + 10 * Pitch + 6 * 22 + 10);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0xf4, 0xf0, 0xe4));
        setPalette(p);
    }

    // The list is rebuilt on every paint, so it describes only what was last drawn.
    const QList<CutCell> &cutCells() const { return m_cut; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Cleared before drawing so a stale cut cell from an earlier category never shows a
        // tooltip.
        m_cut.clear();
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const int w = width();
        QFont bold = widgets::scaledFont(font(), 1.2, true);
        p.setFont(bold);
        p.setPen(QColor(0x20, 0x30, 0x80));
        p.drawText(QRect(0, 0, w, Pitch), Qt::AlignCenter,
                   TFormServerRead::heading(m_board.category));
        p.setFont(widgets::scaledFont(font(), 1.0, false));
        p.setPen(Qt::black);
        const int top = Pitch + 4;
        // Category 1 is the club table, 2 to 4 are the world tables, and 5 is painted by the
        // tournament callback. Categories 6, 7 and any other value show local rows.
        switch (m_board.category) {
        case 1:
            drawClub(p, top);
            break;
        case 2:
        case 3:
        case 4:
            drawWorld(p, top);
            break;
        case 5:
            if (m_board.tournament) {
                // The tournament painter gets the whole area below the heading; until it arrives
                // the view shows the no-connect line.
                m_board.tournament(p, QRect(0, top, w, height() - top));
            } else {
                drawNoConnect(p, top);
            }
            break;
        default:
            drawLocal(p, top);
            break;
        }
    }

    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::ToolTip) {
            return QWidget::event(e);
        }
        const auto *help = static_cast<QHelpEvent *>(e);
        // The first cut cell under the pointer shows its whole text. Passing the cell's area hides
        // the tooltip once the pointer leaves it.
        for (const CutCell &cell : std::as_const(m_cut)) {
            if (cell.area.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), cell.whole, this, cell.area);
                return true;
            }
        }
        // Outside every cut cell any tooltip is hidden and the event is consumed, so no
        // widget-level tooltip appears.
        QToolTip::hideText();
        e->ignore();
        return true;
    }

private:
    // Draws `text` in `area`, shortened with an ellipsis when it is wider; the whole text
    // is then kept for the tooltip.
    void drawFitted(QPainter &p, const QRect &area, const QString &text)
    {
        const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, area.width());
        p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
        if (shown != text) {
            // A cell is kept only when the text was actually shortened; it holds the area, the
            // shown text and the whole text, in that order.
            m_cut.append({area, shown, text});
        }
    }

    void drawNoConnect(QPainter &p, int y)
    {
        p.save();
        p.setPen(Qt::darkRed);
        p.drawText(QRect(0, y, width(), Pitch), Qt::AlignCenter, QLatin1String(NoConnect));
        p.restore();
    }

    void drawClub(QPainter &p, int top)
    {
        // Until the reply arrives the table area stays blank; after a failed read it shows the
        // no-connect line.
        if (!m_board.tableRead) {
            return;
        }
        if (!m_board.tableOk) {
            drawNoConnect(p, top);
            return;
        }
        for (int i = 0; i < TopTenLines; ++i) {
            const TKyxTop10 &line = m_board.club[static_cast<size_t>(i)];
            // A line with an empty nick is skipped but keeps its slot, so each drawn line's y
            // position still matches its rank.
            if (line.Nick.isEmpty()) {
                continue;
            }
            const int y = top + i * Pitch;
            p.drawText(QRect(8, y, 36, Pitch), Qt::AlignVCenter, QStringLiteral("%1.").arg(i + 1));
            DrawFlag(line.Country, p, QPoint(48, y + (Pitch - FlagSize.height()) / 2));
            FaceIcon(line.Sex, p, QPoint(72, y + (Pitch - 16) / 2));
            drawFitted(p, QRect(96, y, 150, Pitch), line.Nick);
            drawFitted(p, QRect(250, y, 176, Pitch), line.City);
            p.drawText(QRect(430, y, width() - 438, Pitch), Qt::AlignVCenter | Qt::AlignRight,
                       formatRating(line.Rating));
        }
    }

    void drawWorld(QPainter &p, int top)
    {
        const int c = m_board.category;
        // A failed table read shows the no-connect line, but the count and the own lines below are
        // still drawn.
        if (m_board.tableRead && !m_board.tableOk) {
            drawNoConnect(p, top);
        } else if (m_board.tableRead) {
            const int scoreWidth = p.fontMetrics().horizontalAdvance(QStringLiteral("-00000"));
            for (int i = 0; i < TopTenLines; ++i) {
                const TKyxRecord &line = m_board.lines[static_cast<size_t>(i)];
                if (line.isEmpty()) {
                    continue;
                }
                const int y = top + i * Pitch;
                if (i % 2 == 0) {
                    p.fillRect(QRect(0, y, width(), Pitch), QColor(0xe8, 0xe2, 0xcc));
                }
                int x = 8;
                // Uses the server's place when it is positive and the row position otherwise, e.g.
                // row index 0 shows "1.".
                p.drawText(QRect(x, y, 36, Pitch), Qt::AlignVCenter,
                           QString::number(line.Place > 0 ? line.Place : i + 1) + u'.');
                x += 40;
                // Only category 3 draws a flag; categories 2 and 4 write the country as text after
                // the city instead.
                if (c == 3) {
                    DrawFlag(line.Country, p, QPoint(x, y + (Pitch - FlagSize.height()) / 2));
                }
                x += 24;
                // The face comes from the first character of R07, or 'M' when R07 is empty.
                FaceIcon(line.R07.isEmpty() ? QChar(u'M') : line.R07.front(), p,
                         QPoint(x, y + (Pitch - 16) / 2));
                x += 24;
                drawFitted(p, QRect(x, y, 150, Pitch), chatShownText(line.Nick));
                x += 154;
                const QString where = c == 3 ? chatShownText(line.City)
                                             : chatShownText(line.City) + QStringLiteral(", ") +
                                                   chatShownText(line.Country);
                // The place takes all the room the score leaves.
                const int scoreLeft = width() - 8 - scoreWidth;
                // With x at 250 after the fixed columns, a 560-pixel view gives the place a width
                // of 560 - 8 - scoreWidth - 8 - 250.
                drawFitted(p, QRect(x, y, scoreLeft - 8 - x, Pitch), where);
                p.drawText(QRect(scoreLeft, y, scoreWidth, Pitch),
                           Qt::AlignVCenter | Qt::AlignRight, QString::number(line.Score));
            }
        }
        const int below = top + TopTenLines * Pitch;
        // The count line appears only after a successful count reply; a failed count leaves it out
        // with no message.
        if (m_board.count) {
            p.drawText(QRect(8, below, width() - 16, 22), Qt::AlignVCenter,
                       texts::displayText(NumberOfGames) + QStringLiteral(": ") +
                           QString::number(*m_board.count));
        }
        const int mineTop = below + 24;
        // Own lines show the no-connect line only after a failed read. Before the reply, or when
        // no nick was sent, the area stays empty.
        if (m_board.mineRead && !m_board.mineOk) {
            drawNoConnect(p, mineTop);
            return;
        }
        int shown = 0;
        p.setPen(QColor(0x10, 0x60, 0x10));
        for (const TKyxRecord &line : m_board.mine) {
            // At most five non-empty own lines are drawn, each numbered with the place the server
            // gave.
            if (shown == 5) {
                break;
            }
            if (line.isEmpty()) {
                continue;
            }
            const int y = mineTop + shown * 22;
            p.drawText(QRect(8, y, 40, 22), Qt::AlignVCenter, QString::number(line.Place) + u'.');
            p.drawText(QRect(52, y, 300, 22), Qt::AlignVCenter, chatShownText(line.Nick));
            p.drawText(QRect(360, y, width() - 368, 22), Qt::AlignVCenter | Qt::AlignRight,
                       QString::number(line.Score));
            ++shown;
        }
    }

    void drawLocal(QPainter &p, int top)
    {
        // Shows up to TopTenLines local rows, with the name cut to 20 characters and rows flagged
        // red drawn in dark red.
        for (int i = 0; i < m_board.local.size() && i < TopTenLines; ++i) {
            const records::TopTenRow &row = m_board.local[i];
            const int y = top + i * Pitch;
            p.setPen(row.red ? Qt::darkRed : Qt::black);
            p.drawText(QRect(8, y, 40, Pitch), Qt::AlignVCenter, QStringLiteral("%1.").arg(i + 1));
            p.drawText(QRect(52, y, 300, Pitch), Qt::AlignVCenter, row.name.left(20));
            p.drawText(QRect(360, y, width() - 368, Pitch), Qt::AlignVCenter | Qt::AlignRight,
                       row.score.trimmed());
        }
    }

    // m_board refers to the dialog's own WorldBoard, so readCategory's changes show on the next
    // update; the view must not outlive that board.
    const WorldBoard &m_board;
    QList<CutCell> m_cut;
};

TFormServerRead::TFormServerRead(WebServices &web, PassportHolder &passport, QString accountNick,
                                 QString accountCity, LocalRows localRows, QWidget *parent)
    : QDialog(parent), m_web(web), m_passport(passport), m_accountNick(std::move(accountNick)),
      m_accountCity(std::move(accountCity)), m_localRows(std::move(localRows))
{
    setObjectName(QStringLiteral("FormServerRead"));
    setWindowTitle(QStringLiteral("World Top Ten"));
    // Only categories 2 to 4 survive a reopening; a viewer opened after 1, 5, 6 or 7 starts at 3.
    s_category = categoryOnOpen(s_category);
    m_board.category = s_category;

    auto *buttons = new QVBoxLayout;
    // Each button label splits its heading at the first ". ", so "ACCOUNT. RATING. ALL GAMES"
    // becomes "ACCOUNT" above "RATING. ALL GAMES".
    for (int c = 1; c <= 7; ++c) {
        auto *b = new QPushButton(heading(c).section(QStringLiteral(". "), 0, 0) + u'\n' +
                                      heading(c).section(QStringLiteral(". "), 1),
                                  this);
        b->setMinimumHeight(44);
        // The chosen category in the heading's colour, so it is seen at a glance.
        b->setStyleSheet(QStringLiteral("QPushButton:checked { background-color: #203080;"
                                        " color: white; border: 1px solid #101840;"
                                        " border-radius: 3px; }"));
        b->setObjectName(QStringLiteral("Category%1").arg(c));
        b->setToolTip(heading(c));
        b->setCheckable(true);
        connect(b, &QPushButton::clicked, this, [this, c] { showCategory(c); });
        // m_categories is indexed from 0, so category c sits at c - 1, as categoryButton expects.
        m_categories[static_cast<size_t>(c - 1)] = b;
        buttons->addWidget(b);
    }
    buttons->addStretch();
    m_refresh = new QPushButton(this);
    m_refresh->setObjectName(QStringLiteral("Refresh"));
    m_refresh->setIcon(refreshPicture(QSize(32, 32)));
    m_refresh->setIconSize(QSize(32, 32));
    m_refresh->setFlat(true);
    connect(m_refresh, &QPushButton::clicked, this, &TFormServerRead::refresh);
    buttons->addWidget(m_refresh, 0, Qt::AlignHCenter);

    m_view = new BoardView(m_board, this);
    auto *middle = new QHBoxLayout;
    middle->addLayout(buttons);
    middle->addWidget(m_view, 1);

    auto *ok = widgets::okButton(this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *passportButton = new TKyxCardsButton(this);
    passportButton->setObjectName(QStringLiteral("Passport"));
    passportButton->setText(texts::displayText(PassportText));
    connect(passportButton, &QPushButton::clicked, this,
            [this] { openPassportDialog(this, m_passport, [this] { readCategory(); }); });
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(passportButton);
    bottom->addStretch();
    bottom->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    // Tab runs down the categories and along the bottom row, left to right.
    setTabOrder(m_refresh, passportButton);
    setTabOrder(passportButton, ok);

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(RefreshSeconds * 1000);
    // The timer only shows the button again and never reads anything. Together with refresh hiding
    // the button, this allows one manual refresh per period.
    connect(m_refreshTimer, &QTimer::timeout, m_refresh, &QWidget::show);
    m_refreshTimer->start();
    // The first read happens here, after m_view exists, because readCategory updates the view.
    showCategory(m_board.category);
}

TFormServerRead::~TFormServerRead() = default;

QWidget *TFormServerRead::boardView() const
{
    return m_view;
}

QList<CutCell> TFormServerRead::cutCells() const
{
    return m_view->cutCells();
}

int TFormServerRead::category()
{
    return s_category;
}

void TFormServerRead::setCategory(int category)
{
    // Only stores the clamped category and reads nothing; the next opening still passes it through
    // categoryOnOpen.
    s_category = std::clamp(category, 1, 7);
}

int TFormServerRead::categoryOnOpen(int category)
{
    return category >= 2 && category <= 4 ? category : 3;
}

QString TFormServerRead::heading(int category)
{
    static const char *const headings[7] = {"ACCOUNT. RATING. ALL GAMES",
                                            "ACCOUNT. SCORE. GAMES IN CYCLE",
                                            "WINDOWS. SCORE. GAMES IN CYCLE",
                                            "ANDROID. SCORE. GAMES IN CYCLE",
                                            "WINDOWS. ONLINE TOURNAMENT",
                                            "WINDOWS. LOCAL GAMES WITH PC",
                                            "WINDOWS. NET GAMES"};
    // Clamping maps out-of-range categories to the nearest heading: 0 gives the first, 9 the
    // seventh.
    return QLatin1String(headings[std::clamp(category, 1, 7) - 1]);
}

QPushButton *TFormServerRead::categoryButton(int category) const
{
    return m_categories[static_cast<size_t>(std::clamp(category, 1, 7) - 1)];
}

void TFormServerRead::showCategory(int category)
{
    // Stores the category before the buttons and the read use it, so every path sees the same
    // clamped value.
    s_category = std::clamp(category, 1, 7);
    for (int c = 1; c <= 7; ++c) {
        categoryButton(c)->setChecked(c == s_category);
    }
    readCategory();
}

void TFormServerRead::refresh()
{
    // A hidden button means a refresh already ran in this period. While the dialog itself is not
    // visible, the check is skipped and the read goes ahead.
    if (!m_refresh->isVisible() && isVisible()) {
        return; // at most one refresh per timer period
    }
    readCategory();
    m_refresh->hide();
}

void TFormServerRead::setTournamentBoard(TournamentBoard read)
{
    m_tournamentBoard = std::move(read);
    // A new tournament source is read at once only while the tournament category is showing;
    // otherwise it waits for that category to be chosen.
    if (m_board.category == 5) {
        readCategory();
    }
}

void TFormServerRead::readCategory()
{
    // Every read bumps the generation, and each callback compares against its own copy. For
    // example, switching from 3 to 1 before wtRead replies makes the old reply see generation 2
    // against 1 and drop it.
    const int generation = ++m_generation;
    const int category = s_category;
    // Resetting clears the read and ok flags, so the view goes back to its blank unread state
    // until the replies land.
    m_board = WorldBoard{};
    m_board.category = category;
    m_view->update();
    // The QPointer becomes null when the dialog is destroyed, so a late reply never touches a
    // deleted viewer.
    QPointer<TFormServerRead> self(this);
    // The viewer while this read is still the one it waits for; nothing once it
    // closed or moved on.
    const auto current = [self, generation]() -> TFormServerRead * {
        TFormServerRead *viewer = self.data();
        return viewer != nullptr && viewer->m_generation == generation ? viewer : nullptr;
    };
    switch (category) {
    case 1:
        // Category 1 needs a single request, and its callback fills only the club lines.
        m_web.accTop10Read([current](const Parsed<TopTenList> &read) {
            TFormServerRead *const viewer = current();
            if (viewer == nullptr) {
                return;
            }
            viewer->m_board.tableRead = true;
            viewer->m_board.tableOk = read.ok;
            viewer->m_board.club = read.value;
            viewer->m_view->update();
        });
        return;
    case 2:
    case 3:
    case 4:
        break;
    case 5:
        // Without a tournament source nothing is requested, and the view shows the no-connect line
        // because the painter stays empty.
        if (m_tournamentBoard) {
            m_tournamentBoard([current](TournamentPainter paint) {
                TFormServerRead *const viewer = current();
                if (viewer == nullptr) {
                    return;
                }
                viewer->m_board.tableRead = true;
                viewer->m_board.tableOk = true;
                viewer->m_board.tournament = std::move(paint);
                viewer->m_view->update();
            });
        }
        return;
    default:
        // Categories 6 and 7 are filled synchronously from m_localRows, with no network request.
        if (m_localRows) {
            m_board.local = m_localRows(category);
        }
        m_view->update();
        return;
    }
    const int id = tableIdOf(category);
    // The table, the count and the own lines are three independent requests. Their replies may
    // arrive in any order, and each sets only its own fields before repainting.
    m_web.wtRead(id, [current](const Parsed<RecordList> &read) {
        TFormServerRead *const viewer = current();
        if (viewer == nullptr) {
            return;
        }
        viewer->m_board.tableRead = true;
        viewer->m_board.tableOk = read.ok;
        viewer->m_board.lines = read.value;
        viewer->m_view->update();
    });
    m_web.wtCount(id, [current](const Parsed<int> &count) {
        TFormServerRead *const viewer = current();
        if (viewer == nullptr) {
            return;
        }
        if (count.ok) {
            viewer->m_board.count = count.value;
        }
        viewer->m_view->update();
    });
    // Category 2 looks up the account nick and city given at construction, while 3 and 4 use the
    // current passport.
    const QString nick = category == 2 ? m_accountNick : m_passport.passport.name;
    const QString city = category == 2 ? m_accountCity : m_passport.passport.city;
    if (nick.isEmpty()) {
        return; // no account signed in: no own lines to look for, and no "No Connect"
    }
    m_web.wtMine(id, chatWireText(nick), chatWireText(city),
                 [current](const Parsed<RecordList> &mine) {
                     TFormServerRead *const viewer = current();
                     if (viewer == nullptr) {
                         return;
                     }
                     viewer->m_board.mineRead = true;
                     viewer->m_board.mineOk = mine.ok;
                     viewer->m_board.mine = mine.value;
                     viewer->m_view->update();
                 });
}

TFormServerWrite::TFormServerWrite(WebServices &web, PassportHolder &passport, int score,
                                   QWidget *parent)
    : QDialog(parent), m_web(web), m_passport(passport), m_score(score)
{
    setObjectName(QStringLiteral("FormServerWrite"));
    setWindowTitle(QStringLiteral("World Top Ten"));
    auto *medal = new QLabel(this);
    medal->setPixmap(widgets::dialogPicture(QStringLiteral("GMedal"), QSize(64, 64)));
    m_values = new QLabel(this);
    m_values->setObjectName(QStringLiteral("Values"));
    m_values->setTextFormat(Qt::PlainText);
    m_send = new TKyxCardsButton(this);
    m_send->setObjectName(QStringLiteral("Send"));
    m_send->setText(texts::displayText(SendText));
    m_passportButton = new TKyxCardsButton(this);
    m_passportButton->setObjectName(QStringLiteral("Passport"));
    m_passportButton->setText(texts::displayText(PassportText));
    auto *close = new TKyxCardsButton(this);
    close->setObjectName(QStringLiteral("Close"));
    close->setText(texts::displayText(CloseText));
    connect(m_send, &QPushButton::clicked, this, &TFormServerWrite::send);
    connect(m_passportButton, &QPushButton::clicked, this, &TFormServerWrite::editPassport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    for (TKyxCardsButton *button : {m_send, m_passportButton, close}) {
        button->setMinimumWidth(100);
    }

    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(medal, 0, Qt::AlignTop);
    top->addWidget(m_values, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addLayout(widgets::centredButtonRow({m_send, m_passportButton, close}));
    // Send starts enabled only for a valid passport; later edits re-check it in editPassport's
    // callback.
    m_send->setEnabled(isPassportValid(m_passport.passport.name, m_passport.passport.city));
    showValues();
}

void TFormServerWrite::showValues()
{
    const Passport &p = m_passport.passport;
    const auto code = parseCountryCode(p.country);
    QString text = texts::displayText(NickText) + QStringLiteral(": ") + p.name + u'\n' +
                   (code ? countryNames(*code).display : p.country) + u'\n' + p.city + u'\n' +
                   texts::displayText(YourScore) + QStringLiteral(": ") + QString::number(m_score);
    // The place is added only after a successful write has set it to a positive number.
    if (m_place > 0) {
        text +=
            u'\n' + texts::displayText(YourPlace) + QStringLiteral(": ") + QString::number(m_place);
    }
    m_values->setText(text);
}

void TFormServerWrite::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only on the first show does a passport named "Incognito" open the passport editor. The
    // zero-delay timer defers it until this dialog is on screen.
    if (m_firstShow) {
        m_firstShow = false;
        if (m_passport.passport.name == QLatin1String("Incognito")) {
            QTimer::singleShot(0, this, &TFormServerWrite::editPassport);
        }
    }
}

void TFormServerWrite::editPassport()
{
    // While m_passportDialog holds a dialog, a second one is not opened.
    if (m_passportDialog) {
        return;
    }
    m_passportDialog = openPassportDialog(this, m_passport, [this] {
        const Passport &p = m_passport.passport;
        // After editing, Send comes back only if nothing was sent yet, the name checks green and
        // the city does not check red.
        m_send->setEnabled(!m_sent && checkField(Field::PassportName, p.name) == Lamp::Green &&
                           checkField(Field::PassportCity, p.city) != Lamp::Red);
        showValues();
    });
}

void TFormServerWrite::send()
{
    // After a successful send, further clicks do nothing, so each score is written at most once.
    if (m_sent) {
        return;
    }
    const Passport &p = m_passport.passport;
    TKyxRecord record;
    record.Nick = chatWireText(p.name);
    record.City = chatWireText(p.city);
    record.Country = p.country;
    record.Score = m_score;
    record.R07 = p.sex;
    // A lone '#' is how the records write an empty text, used here for the two fields this dialog
    // has no value for.
    record.R09 = QStringLiteral("#");
    record.R10 = QStringLiteral("#");
    // Send stays disabled while the request runs and is re-enabled only if it fails.
    m_send->setEnabled(false);
    QPointer<TFormServerWrite> self(this);
    m_web.wtWrite(GameId, record, [self](const Parsed<int> &written) {
        auto *const live = self.data();
        if (live == nullptr) {
            return;
        }
        if (!written.ok) {
            live->m_send->setEnabled(true);
            emit live->messageRequested(texts::displayText(NotWritten));
            return;
        }
        // The successful reply's value is the place, which showValues then adds below the score.
        live->m_place = written.value;
        live->m_sent = true;
        live->showValues();
    });
}

TFStat::TFStat(WebServices &web, PassportHolder &passport, bool &likeSent,
               std::function<void()> saveSettings, QWidget *parent)
    : QDialog(parent), m_web(web), m_passport(passport), m_likeSent(likeSent),
      m_save(std::move(saveSettings))
{
    setObjectName(QStringLiteral("FStat"));
    setWindowTitle(texts::displayText(StatisticsCaption));
    auto *note = new QLabel(texts::displayText(StatNote), this);
    note->setObjectName(QStringLiteral("Note"));
    note->setWordWrap(true);
    // A short note on one line; a long translation wraps at a readable width.
    note->setMinimumWidth(std::min(note->fontMetrics().horizontalAdvance(note->text()) + 8, 460));
    auto *grid = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        // Rows 0 to 3 take the four statistics labels and rows 4 to 9 the six game labels,
        // matching the order of the values filled in read().
        const int row = i < 4 ? FirstStatLabel + i : FirstGameLabel + (i - 4);
        grid->addWidget(new QLabel(texts::displayText(row) + u':', this), i, 0);
        auto *value = new QLabel(this);
        value->setObjectName(QStringLiteral("Stat%1").arg(i + 1));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(value, i, 1);
        m_values[static_cast<size_t>(i)] = value;
    }
    m_like = new TKyxCardsButton(this);
    m_like->setObjectName(QStringLiteral("Like"));
    m_like->setText(texts::displayText(LikeText));
    m_like->setEnabled(!m_likeSent);
    connect(m_like, &QPushButton::clicked, this, &TFStat::like);
    auto *ok = widgets::okButton(this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_like);
    bottom->addStretch();
    bottom->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(bottom);
    // The nick prompt is held in a member, and it gives nothing when the user cancels.
    m_askNick = [this]() -> std::optional<QString> {
        bool accepted = false;
        const QString nick =
            QInputDialog::getText(this, texts::displayText(NickText), texts::displayText(NickText),
                                  QLineEdit::Normal, QString(), &accepted);
        return accepted ? std::optional<QString>(nick) : std::nullopt;
    };
    // The statistics are read once, when the dialog is built.
    read();
}

QStringList TFStat::values() const
{
    QStringList shown;
    for (const QLabel *value : m_values) {
        shown << value->text();
    }
    return shown;
}

void TFStat::read()
{
    QPointer<TFStat> self(this);
    m_web.statRead(GameId, [self](const Parsed<TKyxStat> &read) {
        auto *const live = self.data();
        if (live == nullptr) {
            return;
        }
        // On failure only the first value shows the no-connect text, and m_read stays false, so a
        // later like does not bump the count.
        if (!read.ok) {
            live->m_values[0]->setText(QLatin1String(NoConnect));
            return;
        }
        const TKyxStat &s = read.value;
        live->m_read = true;
        // The like count is remembered so that a successful like can show the new number without
        // another read.
        live->m_likes = s.Stat3;
        // The order is Stat1 to Stat4, then the six StatX values, matching the label rows.
        const QString shown[10] = {QString::number(s.Stat1),    QString::number(s.Stat2),
                                   QString::number(s.Stat3),    chatShownText(s.Stat4),
                                   QString::number(s.StatX[0]), QString::number(s.StatX[1]),
                                   QString::number(s.StatX[2]), QString::number(s.StatX[3]),
                                   QString::number(s.StatX[4]), QString::number(s.StatX[5])};
        for (size_t i = 0; i < 10; ++i) {
            live->m_values[i]->setText(shown[i]);
        }
    });
}

void TFStat::like()
{
    if (m_likeSent) {
        return;
    }
    if (m_passport.passport.name == QLatin1String("Incognito")) {
        std::optional<QString> answer;
        // The prompt repeats until the name does not check red; cancelling returns without sending
        // a like.
        do {
            answer = m_askNick ? m_askNick() : std::nullopt;
            if (!answer) {
                return;
            }
        } while (checkField(Field::PassportName, *answer) == Lamp::Red);
        // The accepted name is cut to 12 characters, then handed to keep so that the passport
        // change is stored.
        m_passport.passport.name = answer->left(12);
        if (m_passport.keep) {
            m_passport.keep(m_passport.passport);
        }
    }
    const QString name = m_passport.passport.name;
    m_like->setEnabled(false);
    QPointer<TFStat> self(this);
    // The like is sent with 1 as stat3 and the name converted by chatWireText.
    m_web.statLike(GameId, 1, chatWireText(name), [self, name](bool ok) {
        auto *const live = self.data();
        if (live == nullptr) {
            return;
        }
        if (!ok) {
            // A failed like re-enables the button so that it can be tried again; m_likeSent stays
            // false.
            live->m_like->setEnabled(true);
            return;
        }
        live->m_likeSent = true;
        if (live->m_read) {
            live->m_values[2]->setText(QString::number(++live->m_likes));
        }
        // The fourth value shows the liking name as typed, without going through chatShownText.
        live->m_values[3]->setText(name);
        if (live->m_save) {
            live->m_save();
        }
    });
}

} // namespace moravel::online
