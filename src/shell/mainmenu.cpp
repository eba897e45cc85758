// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "shell/mainmenu.h"

#include "table/tablebutton.h"
#include "texts/rows.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QToolButton>
#include <cmath>

namespace moravel::table {

namespace {

// Sizes below 6 pixels are raised to 6, so a very small scale never asks for a zero or negative
// pixel size.
QFont menuFont(int pixelSize, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"),
                   QStringLiteral("DejaVu Sans")});
    f.setPixelSize(std::max(6, pixelSize));
    f.setBold(bold);
    return f;
}

// The suits that march along the strip under the title.
const QString SuitGlyphs[4] = {QStringLiteral("\u2665"), QStringLiteral("\u2666"),
                               QStringLiteral("\u2663"), QStringLiteral("\u2660")};

// The colours of the title picture, shared by the clocks.
const QColor GoldLight(255, 236, 150);
const QColor GoldDark(210, 150, 30);
const QColor Cream(255, 246, 200);

// The columns of a member row, in characters: the name field, then the games and
// the score (column mode 1) or the games and the rating (mode 2).
struct CharSpan {
    // A range [from, to) of character positions in a row's text.
    int from, to;
};
// Score mode: name in characters 0–19, games 24–26, score 31–36. Rating mode widens the games
// column to 22–28. Rows are padded to 37 characters (see placeHeaderColumns).
constexpr std::array<CharSpan, 3> ScoreColumns{{{0, 20}, {24, 27}, {31, 37}}};
constexpr std::array<CharSpan, 3> RatingColumns{{{0, 20}, {22, 29}, {31, 37}}};

// Where `ImCalL` (left) or `ImCalR` stands: the design place moved by half the
// growth of a 60 x 100 tile, as the tiles keep their pixel size.
QPoint calendarTilePlace(const Scale &scale, bool right)
{
    // Example for the left tile at sx = sy = 1.5: left = 225 + round(0.5·60/2) = 240, top =
    // round(142.5) = 143, plus round(0.5·100/2) = 25, giving 168.
    const int left = roundHalfAway((right ? 550 : 150) * scale.sx) +
                     roundHalfAway((scale.sx - 1) * TInfoCal::TileWidth / 2);
    const int top =
        roundHalfAway(95 * scale.sy) + roundHalfAway((scale.sy - 1) * TInfoCal::TileHeight / 2);
    return {left, top};
}

// The tournament's icon: a cup over a table of four.
QPixmap tournamentIcon(int side)
{
    // Drawn on a 16-unit grid scaled to `side`: a bowl from two Bézier curves, a stem, a rounded
    // foot, and two half-circle handles facing outwards (Qt arc angles are in sixteenths of a
    // degree). The pen is never thinner than one pixel.
    QPixmap icon(side, side);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const double u = side / 16.0;
    QLinearGradient gold(0, 0, 0, side);
    gold.setColorAt(0, QColor(255, 236, 150));
    gold.setColorAt(1, QColor(200, 140, 30));
    p.setPen(QPen(QColor(90, 50, 0), std::max(1.0, u / 2)));
    p.setBrush(gold);
    QPainterPath cup;
    cup.moveTo(4 * u, 2 * u);
    cup.lineTo(12 * u, 2 * u);
    cup.cubicTo(12 * u, 8 * u, 10 * u, 9 * u, 8 * u, 9 * u);
    cup.cubicTo(6 * u, 9 * u, 4 * u, 8 * u, 4 * u, 2 * u);
    p.drawPath(cup);
    p.drawRect(QRectF(7 * u, 9 * u, 2 * u, 3 * u));
    p.drawRoundedRect(QRectF(5 * u, 12 * u, 6 * u, 2 * u), u / 2, u / 2);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(2 * u, 3 * u, 3 * u, 3 * u), 90 * 16, 180 * 16);
    p.drawArc(QRectF(11 * u, 3 * u, 3 * u, 3 * u), 270 * 16, 180 * 16);
    return icon;
}

} // namespace

// `Panel4`: the heading over the member rows. Its titles are drawn one by one over
// the columns they head, wherever the rows' fixed-pitch text puts those columns.
class ColumnHeader : public QLabel {
public:
    using QLabel::QLabel;

    // Left and right of each column, in the header's coordinates.
    void setColumns(const std::array<std::pair<int, int>, 3> &columns)
    {
        // The title rectangles are worked out from the columns at every paint, so new columns need
        // a repaint at once.
        m_columns = columns;
        update();
    }

    // The title rectangles used for painting; MainMenu::headerTitleRects reports the same ones in
    // the menu's coordinates.
    QList<QRect> titleRects() const
    {
        const QFontMetrics fm(font());
        QList<QRect> rects;
        const QStringList parts = titles();
        if (parts.size() != 3) {
            // A heading of another shape is shown whole.
            rects << QRect(Padding, 0, fm.horizontalAdvance(parts.join(QLatin1Char(' '))),
                           height());
            return rects;
        }
        for (int i = 0; i < 3; ++i) {
            const int w = fm.horizontalAdvance(parts[i]);
            const auto [from, to] = m_columns[static_cast<std::size_t>(i)];
            // The name title starts with its column, the others stand centred over theirs.
            int left = i == 0 ? from : (from + to - w) / 2;
            // Each title stays at least Padding pixels inside both edges. When the header is
            // narrower than the title plus padding, the upper bound drops to Padding and the title
            // starts there.
            left = std::clamp(left, Padding, std::max(Padding, width() - Padding - w));
            // Titles never overlap: each starts at least one space's width after the previous one
            // ends, even if that moves it off its column or past the right edge.
            if (!rects.isEmpty()) {
                left =
                    std::max(left, rects.back().right() + fm.horizontalAdvance(QLatin1Char(' ')));
            }
            rects << QRect(left, 0, w, height());
        }
        return rects;
    }

    QStringList titles() const
    {
        // Runs of two or more whitespace characters separate titles, and a single space stays
        // inside a title: "Name   Games  Score" gives three titles.
        static const QRegularExpression Gap(QStringLiteral("\\s{2,}"));
        return text().trimmed().split(Gap, Qt::SkipEmptyParts);
    }

protected:
    // A translucent dark rounded backing, then the titles in cream. If titleRects returned one
    // rectangle because the heading did not split into three, the whole joined heading is drawn
    // there.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawRoundedRect(rect(), 4, 4);
        p.setPen(Cream);
        p.setFont(font());
        const QStringList parts = titles();
        const QList<QRect> rects = titleRects();
        const QString whole = parts.join(QLatin1Char(' '));
        for (qsizetype i = 0; i < rects.size(); ++i) {
            p.drawText(rects[i], Qt::AlignLeft | Qt::AlignVCenter,
                       rects.size() == parts.size() ? parts[i] : whole);
        }
    }

private:
    static constexpr int Padding = 6;
    // All zero until MainMenu places the columns.
    std::array<std::pair<int, int>, 3> m_columns{};
};

MainMenu::MainMenu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainMenu"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_header = new ColumnHeader(this);
    m_header->setObjectName(QStringLiteral("Panel4"));
    // The rows are Button1 to Button5. A click on a row that rowEmpty reports as empty is dropped;
    // any other click emits memberClicked with the row number 1–5.
    for (int k = 1; k <= 5; ++k) {
        QAbstractButton *b = addButton(QStringLiteral("Button") + QString::number(k));
        m_rows[static_cast<std::size_t>(k - 1)] = b;
        connect(b, &QAbstractButton::clicked, this, [this, k] {
            if (!rowEmpty(k)) {
                Q_EMIT memberClicked(k);
            }
        });
    }
    connect(addButton(QStringLiteral("Button6")), &QAbstractButton::clicked, this,
            &MainMenu::newPlayerClicked);
    connect(addButton(QStringLiteral("Button9")), &QAbstractButton::clicked, this,
            &MainMenu::topTenClicked);
    button(QStringLiteral("Button9"))->setToolTip(QStringLiteral("20"));
    connect(addButton(QStringLiteral("BHistory")), &QAbstractButton::clicked, this,
            &MainMenu::historyClicked);
    connect(addButton(QStringLiteral("Button10")), &QAbstractButton::clicked, this,
            &MainMenu::optionsClicked);
    connect(addButton(QStringLiteral("BMode")), &QAbstractButton::clicked, this,
            &MainMenu::modeClicked);
    connect(addButton(QStringLiteral("Button11")), &QAbstractButton::clicked, this,
            &MainMenu::exitClicked);

    auto *account = new QToolButton(this);
    account->setObjectName(QStringLiteral("ImageAcc"));
    account->setFocusPolicy(Qt::NoFocus);
    account->setAutoRaise(true);
    account->setCursor(Qt::PointingHandCursor);
    m_account = account;
    connect(account, &QAbstractButton::clicked, this, &MainMenu::accountClicked);

    m_shelf = new QLabel(this);
    m_shelf->setObjectName(QStringLiteral("Shelf"));
    m_shelf->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture's resource name is kept as a property and turned into an icon in placeSirens
    // once the sizes are known. ImageStat has no resource; it gets a drawn chart there instead.
    const auto picture = [this](const char *name, const char *resource, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(hint);
        b->setProperty("picture", QLatin1String(resource));
        return b;
    };
    connect(picture("ImageNews", "GNews072", QStringLiteral("Kyx News!")),
            &QAbstractButton::clicked, this, &MainMenu::newsClicked);
    connect(picture("ImageChat", "GChat072", QStringLiteral("Kyx Chat!")),
            &QAbstractButton::clicked, this, &MainMenu::chatClicked);
    connect(picture("ImageStat", "", texts::displayText(182)), &QAbstractButton::clicked, this,
            &MainMenu::statisticsClicked);
    // Label k is named after the siren whose value equals k, so m_sirens can be indexed by
    // NewsSiren and ChatSiren elsewhere. The labels let mouse events through to the icons under
    // them.
    for (int k = 0; k < 2; ++k) {
        auto *siren = new QLabel(this);
        siren->setObjectName(k == NewsSiren ? QStringLiteral("SirenNews")
                                            : QStringLiteral("SirenChat"));
        siren->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_sirens[static_cast<std::size_t>(k)] = siren;
    }
    m_ratedMark = new QLabel(this);
    m_ratedMark->setObjectName(QStringLiteral("RatedMark"));
    m_ratedMark->setToolTip(texts::displayText(208));
    // Hidden until setRatedMark turns it on.
    m_ratedMark->hide();
    auto *tournament = new QToolButton(this);
    tournament->setObjectName(QStringLiteral("ImageTour"));
    tournament->setFocusPolicy(Qt::NoFocus);
    tournament->setAutoRaise(true);
    tournament->setCursor(Qt::PointingHandCursor);
    tournament->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_tournament = tournament;
    connect(tournament, &QAbstractButton::clicked, this, &MainMenu::tournamentClicked);

    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &MainMenu::tick);

    // System time by default. setClock replaces it, and every clock, calendar and tick reading
    // goes through m_now.
    m_now = [] {
        return QDateTime::currentDateTime();
    };
    // Both tiles keep TInfoCal's fixed pixel size at every scale and stay hidden until
    // showCalendar has built a calendar.
    for (QLabel **tile : {&m_calLeft, &m_calRight}) {
        *tile = new QLabel(this);
        (*tile)->setFixedSize(TInfoCal::TileWidth, TInfoCal::TileHeight);
        (*tile)->hide();
    }
    m_calLeft->setObjectName(QStringLiteral("ImCalL"));
    m_calRight->setObjectName(QStringLiteral("ImCalR"));
    m_calTimer = new QTimer(this);
    m_calTimer->setObjectName(QStringLiteral("TimerCal"));
    // Every 10 seconds the right tile turns and the date is checked against the day built (see
    // calendarTick).
    m_calTimer->setInterval(10'000);
    connect(m_calTimer, &QTimer::timeout, this, &MainMenu::calendarTick);
    // retranslate needs the header and the tournament button made above. layoutFor then places
    // everything at the design size with a default-constructed Scale.
    retranslate();
    layoutFor(Scale{}, QSize(DesignWidth, DesignHeight));
}

QAbstractButton *MainMenu::addButton(const QString &objectName)
{
    QAbstractButton *b = makeTableButton(this, objectName);
    // Menu buttons never take the keyboard focus.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QAbstractButton *MainMenu::button(const QString &objectName) const
{
    // Only direct children are searched, which covers both the table buttons and the tool buttons;
    // an unknown name gives null.
    return findChild<QAbstractButton *>(objectName, Qt::FindDirectChildrenOnly);
}

QFont MainMenu::rowMeasureFont() const
{
    return menuFont(11);
}

// Runs from the constructor and again on a language change. The texts come first; then the header
// columns are placed again, as the new heading may split differently.
void MainMenu::retranslate()
{
    button(QStringLiteral("Button6"))->setText(texts::displayText(texts::Row::NewPlayer));
    button(QStringLiteral("Button9"))->setText(texts::displayText(texts::Row::TopTen));
    button(QStringLiteral("BHistory"))->setText(texts::displayText(texts::Row::History));
    button(QStringLiteral("Button10"))->setText(texts::displayText(texts::Row::Options));
    button(QStringLiteral("BMode"))->setText(texts::displayText(texts::Row::Mode));
    button(QStringLiteral("Button11"))->setText(texts::displayText(texts::Row::Exit));
    m_header->setText(columnHeader(m_columnMode));
    placeHeaderColumns();
    // The tiles speak the new language.
    showCalendar();
    m_tournament->setText(texts::displayText(1051));
    m_tournament->setToolTip(QStringLiteral("<b>") + texts::displayText(1051).toHtmlEscaped() +
                             QStringLiteral("</b><br>") + texts::displayText(1046).toHtmlEscaped());
}

QString MainMenu::columnHeader(int mode)
{
    if (mode != 2) {
        return texts::displayText(texts::Row::ClubHeading);
    }
    // The rating heading has no text of its own in the table (its row is empty in
    // every language): the score heading with its last title changed to "Rating".
    QString header = texts::displayText(texts::Row::ClubHeading);
    const QString score = texts::displayText(texts::Row::Score).trimmed();
    // The last occurrence of the trimmed score title is replaced, so an earlier word that reads
    // the same is left alone. "Name  Games  Score" becomes "Name  Games  Rating". An empty or
    // missing score text appends the rating text to the heading instead.
    const int at = score.isEmpty() ? -1 : static_cast<int>(header.lastIndexOf(score));
    if (at < 0) {
        return header + texts::displayText(texts::Row::Rating);
    }
    return header.replace(at, score.size(), texts::displayText(texts::Row::Rating));
}

void MainMenu::setColumnMode(int mode)
{
    // Any mode other than 2 is treated as 1.
    m_columnMode = mode == 2 ? 2 : 1;
    m_header->setText(columnHeader(m_columnMode));
    placeHeaderColumns();
}

void MainMenu::setRow(int k, const QString &text, bool empty)
{
    // k is the row number 1 to 5, as in memberClicked.
    m_rows[static_cast<std::size_t>(k - 1)]->setText(text);
    m_empty[static_cast<std::size_t>(k - 1)] = empty;
    // The header columns are measured from row 1's text, so only that row moves them.
    if (k == 1) {
        placeHeaderColumns();
    }
}

void MainMenu::placeHeaderColumns()
{
    // Row 1 stands for all: the rows are padded to one length in a fixed-pitch
    // font and drawn centred, so their columns lie under each other.
    const QAbstractButton *row = m_rows[0];
    // A shorter text is padded with spaces to the 37 characters the spans assume, so an empty or
    // short row still gives column positions.
    const QString text = row->text().size() >= 37 ? row->text() : row->text().leftJustified(37);
    const QFontMetrics fm(row->font());
    // The caption is centred in the button less its last pixel column and row.
    const int textLeft = row->x() + (row->width() - 1 - fm.horizontalAdvance(text)) / 2;
    const auto x = [&](int chars) {
        // The pixel where character `chars` of the row starts, in the header's coordinates.
        // Example: row at x 270, width 600, text advance 407: textLeft = 270 + (599 − 407)/2 =
        // 366; with the header also at x 270, the name column starts at 96.
        return textLeft + fm.horizontalAdvance(text.left(chars)) - m_header->x();
    };
    const auto &spans = m_columnMode == 2 ? RatingColumns : ScoreColumns;
    std::array<std::pair<int, int>, 3> columns{};
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // The last column reaches at least to the end of the trimmed text, so a score or rating
        // longer than its span is still covered by its title.
        const int to = i == 2 ? std::max<int>(spans[i].to, static_cast<int>(text.trimmed().size()))
                              : spans[i].to;
        columns[i] = {x(spans[i].from), x(to)};
    }
    m_header->setColumns(columns);
}

QList<QRect> MainMenu::headerTitleRects() const
{
    // The header's own rectangles, moved into the menu's coordinates by the header's position.
    QList<QRect> rects = m_header->titleRects();
    for (QRect &r : rects) {
        r.translate(m_header->pos());
    }
    return rects;
}

void MainMenu::setAccountPicture(const QPixmap &picture)
{
    m_accountPicture = picture;
    showAccountPicture();
}

void MainMenu::showAccountPicture()
{
    // An icon never enlarges its pixmap: the photo is scaled to the box itself,
    // or it would stay at its own size on a large window.
    const QSize box = m_account->size() - QSize(4, 4);
    m_account->setIconSize(box);
    // A null picture or an empty box leaves the previous icon in place; only the icon size
    // changes.
    if (!m_accountPicture.isNull() && !box.isEmpty()) {
        m_account->setIcon(
            QIcon(m_accountPicture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

void MainMenu::layoutFor(const Scale &scale, QSize client)
{
    m_scale = scale;
    setGeometry(0, 0, client.width(), client.height());
    // h is the row height and scales with scale.s. With every factor 1, the five rows fill y 265
    // to 415.
    const int h = roundHalfAway(30 * scale.s);
    const int top = roundHalfAway(265 * scale.sy);
    const auto x = [&](double v) {
        return roundHalfAway(v * scale.sx);
    };
    const auto y = [&](double v) {
        return roundHalfAway(v * scale.sy);
    };
    // The header stands one row plus a scaled gap above the rows, at their x and width, so
    // placeHeaderColumns can measure from row 1.
    m_header->setGeometry(x(180), top - h - scale.S(10), x(400), h);
    m_header->setFont(menuFont(scale.S(14), true));
    for (int k = 1; k <= 5; ++k) {
        QAbstractButton *b = m_rows[static_cast<std::size_t>(k - 1)];
        b->setGeometry(x(180), top + (k - 1) * h, x(400), h);
        // Fixed-pitch digits keep the columns of the rows under each other.
        QFont f = menuFont(scale.S(14), true);
        // The TypeWriter hint lets Qt fall back to some fixed-pitch font when neither named family
        // is installed.
        f.setStyleHint(QFont::TypeWriter);
        f.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Courier New")});
        b->setFont(f);
    }
    const int buttonHeight = h;
    // New player sits under the fifth row, after a scaled gap.
    button(QStringLiteral("Button6"))
        ->setGeometry(x(280), top + 5 * h + scale.S(10), x(200), buttonHeight);
    button(QStringLiteral("Button9"))->setGeometry(x(40), y(225), x(100), buttonHeight);
    button(QStringLiteral("BHistory"))->setGeometry(x(40), y(255), x(100), buttonHeight);
    button(QStringLiteral("Button10"))->setGeometry(x(620), y(225), x(100), buttonHeight);
    button(QStringLiteral("BMode"))->setGeometry(x(620), y(255), x(100), buttonHeight);
    button(QStringLiteral("Button11"))->setGeometry(x(330), y(465), x(100), buttonHeight);
    for (const char *name : {"Button6", "Button9", "BHistory", "Button10", "BMode", "Button11"}) {
        setTableButtonFontHeight(button(QLatin1String(name)), scale.S(13));
    }
    // Beside the club frame, the photo's 4:5 shape.
    m_account->setGeometry(x(620), y(300), x(80), y(100));
    showAccountPicture();
    // Opposite the account's photo, under the top ten and history buttons.
    m_tournament->setGeometry(x(40), y(300), x(100), y(100));
    m_tournament->setIconSize(QSize(x(64), y(64)));
    // The icon is redrawn at the scaled size, never below 16 pixels, instead of the button
    // enlarging a small pixmap.
    m_tournament->setIcon(QIcon(tournamentIcon(std::max(16, x(64)))));
    QFont tourFont = menuFont(scale.S(11), true);
    m_tournament->setFont(tourFont);
    m_tournament->setStyleSheet(QStringLiteral("color: #fff6c8;"));
    // A square one row high, just right of the fifth row.
    m_ratedMark->setGeometry(x(180) + x(400) + scale.S(4), top + 4 * h, h, h);
    m_ratedMark->setPixmap(widgets::dialogPicture(QStringLiteral("StarG0"), QSize(h, h)));
    // placeSirens reads m_scale, set at the top of this method.
    placeSirens();
    // The strip runs between the calendar tiles, which keep their pixel size.
    const int stripLeft =
        std::max(x(180), calendarTilePlace(scale, false).x() + TInfoCal::TileWidth);
    const int stripRight = std::min(x(580), calendarTilePlace(scale, true).x());
    m_animation = QRect(stripLeft, y(150), std::max(1, stripRight - stripLeft), scale.S(34));
    // The clocks keep to the corners the club frame and the tiles leave free.
    // On a large window the news shelf takes the top left corner: the clock,
    // smaller, goes below it.
    const bool shelf = scale.s >= 1.6;
    const int face = shelf ? scale.S(60) : scale.S(76);
    // With the shelf, the clock's centre lies half a face plus a gap below the shelf's bottom edge
    // (S(71) + S(80) = S(151)); otherwise it is centred at design y 150.
    const int clockY = shelf ? scale.S(151) + scale.S(6) + face / 2 : y(150);
    m_analogClock = QRect(x(90) - face / 2, clockY - face / 2, face, face);
    m_digitalClock = QRect(x(670) - scale.S(50), y(165), scale.S(100), scale.S(30));
    // The radio only gets a place on large windows: a 220 by 125 box centred between Button9's
    // right edge and Button6's left edge, and between the fifth row's bottom and the window's
    // bottom. Both buttons were placed above, so their new geometry is used; smaller windows get
    // an empty rectangle.
    if (scale.s >= 1.6) {
        const QRect left = button(QStringLiteral("Button9"))->geometry();
        const QRect fifth = m_rows[4]->geometry();
        const int radioLeft = roundHalfAway(
            (left.x() + left.width() + button(QStringLiteral("Button6"))->x()) / 2.0 - 110);
        const int radioTop =
            roundHalfAway((client.height() + fifth.y() + fifth.height()) / 2.0 - 62.5);
        m_radioPlace = QRect(radioLeft, radioTop, 220, 125);
    } else {
        m_radioPlace = QRect();
    }
    // The cached pixmaps depend on the sizes just set. renderBackground must run before
    // showCalendar, which cuts the tiles' backgrounds out of it.
    renderGlyphs();
    renderBackground();
    renderClockFace();
    placeHeaderColumns();
    showCalendar();
    update();
}

void MainMenu::setPackFolders(const QStringList &folders)
{
    // A new resource store changes the calendar's pictures, so the calendar is built again.
    m_store = resources::ResourceStore(folders);
    showCalendar();
}

void MainMenu::setClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
    // -1 makes the next tick repaint the clocks even if the second is unchanged; the calendar is
    // rebuilt for the new clock's date.
    m_shownSecond = -1;
    showCalendar();
    update(m_analogClock.united(m_digitalClock));
}

bool MainMenu::showCalendar()
{
    // The tiles are moved for the current scale on every call, even when no calendar results.
    m_calLeft->move(calendarTilePlace(m_scale, false));
    m_calRight->move(calendarTilePlace(m_scale, true));

    const QDate today = m_now().date();
    m_calendarDay = {today.year(), today.month(), today.day()};
    std::optional<TInfoCal> built;
    // An invalid date builds nothing: both tiles hide, the timer stops and the answer is false.
    // buildCalendar receives the pieces of the background under each tile.
    if (extras::isValidDate(m_calendarDay)) {
        QFont font = menuFont(12);
        built = buildCalendar(m_store, font, texts::language(), m_calendarDay,
                              m_background.copy(m_calLeft->geometry()),
                              m_background.copy(m_calRight->geometry()));
    }
    m_calendarShown = built.has_value();
    if (!built) {
        m_calendar = TInfoCal{};
        m_calLeft->hide();
        m_calRight->hide();
        m_calTimer->stop();
        return false;
    }
    m_calendar = std::move(*built);
    m_calLeft->setPixmap(m_calendar.TB[0]);
    m_calLeft->setToolTip(m_calendar.Hint[0]);
    m_calLeft->show();
    m_calRight->show();
    // The timer only runs while the menu is visible; showEvent calls this again and starts it
    // then.
    if (isVisible()) {
        m_calTimer->start();
    }
    // The left tile always shows TB[0]. The immediate tick shows TB[1] on the right tile.
    m_rotation = 2;
    calendarTick();
    return true;
}

void MainMenu::calendarTick()
{
    if (!m_calendarShown) {
        return;
    }
    const QDate today = m_now().date();
    // Compared with the day built rather than watching for midnight, so a tick
    // that comes late (a suspended machine) still turns the page.
    if (extras::Date{today.year(), today.month(), today.day()} != m_calendarDay) {
        // A new day rebuilds the calendar, which also resets the rotation.
        showCalendar();
        return;
    }
    const auto i = static_cast<std::size_t>(m_rotation - 1);
    m_calRight->setPixmap(m_calendar.TB[i]);
    m_calRight->setToolTip(m_calendar.Hint[i]);
    // The right tile cycles through indexes 1 to count−1 and wraps. With count 4: TB[1], TB[2],
    // TB[3], TB[1], ...
    m_rotation = m_rotation >= m_calendar.count ? 2 : m_rotation + 1;
}

QString MainMenu::digitalClockText() const
{
    // 24-hour time with seconds, from the same clock as the analogue face.
    return m_now().time().toString(QStringLiteral("HH:mm:ss"));
}

// Only the still parts are cached: gold rim, green dial and 60 marks, every fifth longer and
// thicker for the hours. paintClocks draws the hands at each paint.
void MainMenu::renderClockFace()
{
    const int side = std::max(1, m_analogClock.width());
    m_clockFace = QPixmap(side, side);
    m_clockFace.fill(Qt::transparent);
    QPainter p(&m_clockFace);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(1, 1, side - 2, side - 2);
    QLinearGradient gold(0, 0, 0, side);
    gold.setColorAt(0, GoldLight);
    gold.setColorAt(1, GoldDark);
    p.setPen(QPen(QColor(60, 20, 0), std::max(1.0, side / 40.0)));
    p.setBrush(gold);
    p.drawEllipse(outer);
    const double rim = side / 12.0;
    QRadialGradient dial(outer.center(), side / 2.0);
    dial.setColorAt(0, QColor(24, 92, 52));
    dial.setColorAt(1, QColor(6, 40, 22));
    p.setBrush(dial);
    p.drawEllipse(outer.adjusted(rim, rim, -rim, -rim));
    p.translate(outer.center());
    for (int mark = 0; mark < 60; ++mark) {
        const bool hour = mark % 5 == 0;
        p.setPen(QPen(hour ? GoldLight : QColor(230, 200, 120, 140),
                      hour ? std::max(1.5, side / 36.0) : 1.0, Qt::SolidLine, Qt::RoundCap));
        const double r = side / 2.0 - rim - 2;
        p.drawLine(QPointF(0, -r), QPointF(0, -r + (hour ? side / 10.0 : side / 24.0)));
        // Each mark is drawn at twelve o'clock and the painter turned 6 degrees; 60 × 6 = 360.
        p.rotate(6);
    }
}

void MainMenu::paintClocks(QPainter &p)
{
    const QTime now = m_now().time();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(m_analogClock.topLeft(), m_clockFace);
    p.translate(QRectF(m_analogClock).center());
    const double r = m_analogClock.width() / 2.0;
    const auto hand = [&](double degrees, double length, double width, const QColor &colour) {
        p.save();
        p.rotate(degrees);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        // Each hand starts a little past the centre on the far side, like a counterweight.
        p.drawLine(QPointF(0, r * 0.12), QPointF(0, -length));
        p.restore();
    };
    // Angles run clockwise from twelve: 30° per hour plus the minute's share, 6° per minute plus
    // the seconds' share, 6° per whole second. At 3:30:00 that is 105°, 180° and 0°.
    hand((now.hour() % 12 + now.minute() / 60.0) * 30, r * 0.45, std::max(2.0, r / 9), Cream);
    hand((now.minute() + now.second() / 60.0) * 6, r * 0.68, std::max(1.5, r / 14), Cream);
    hand(now.second() * 6, r * 0.74, 1.0, QColor(220, 40, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(GoldDark);
    p.drawEllipse(QPointF(0, 0), r / 14 + 1, r / 14 + 1);
    p.restore();

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 200, 120, 200), std::max(1, m_scale.S(2))));
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(QRectF(m_digitalClock).adjusted(1, 1, -1, -1), m_scale.S(6), m_scale.S(6));
    // The digits are two thirds of the box's height, never below menuFont's 6-pixel minimum.
    QFont f = menuFont(m_digitalClock.height() * 2 / 3, true);
    f.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Courier New")});
    p.setFont(f);
    p.setPen(GoldLight);
    p.drawText(m_digitalClock, Qt::AlignCenter, digitalClockText());
    p.restore();
}

void MainMenu::placeSirens()
{
    const Scale &scale = m_scale;
    const int icon = scale.S(48);
    const int siren = scale.S(24);
    const bool shelf = scale.s >= 1.6;
    QAbstractButton *news = button(QStringLiteral("ImageNews"));
    QAbstractButton *chat = button(QStringLiteral("ImageChat"));
    QAbstractButton *stat = button(QStringLiteral("ImageStat"));
    const auto x = [&](double v) {
        return roundHalfAway(v * scale.sx);
    };
    const auto y = [&](double v) {
        return roundHalfAway(v * scale.sy);
    };
    QRect newsRect, chatRect;
    // The shelf layout is used from scale.s 1.6 upwards, the same threshold layoutFor uses for the
    // clock and the radio.
    if (shelf) {
        // The shelf under the title carries both icons with their sirens on top.
        const QRect board(0, scale.S(71), scale.S(150), scale.S(80));
        m_shelf->setGeometry(board);
        m_shelf->setPixmap(widgets::dialogPicture(QStringLiteral("GPolkaNw"), board.size()));
        m_shelf->show();
        m_shelf->lower();
        newsRect = QRect(board.left() + scale.S(10), board.top() + scale.S(10), icon, icon);
        chatRect = QRect(newsRect.right() + scale.S(20), newsRect.top(), icon, icon);
        // Each siren is centred on its icon's top-right corner and is a third taller than wide.
        m_sirens[NewsSiren]->setGeometry(newsRect.right() - siren / 2, newsRect.top() - siren / 2,
                                         siren, siren + siren / 3);
        m_sirens[ChatSiren]->setGeometry(chatRect.right() - siren / 2, chatRect.top() - siren / 2,
                                         siren, siren + siren / 3);
    } else {
        // Small windows: on the left under the tournament's trophy, level with
        // the statistics picture on the right.
        m_shelf->hide();
        newsRect = QRect(x(40), y(410), icon, icon);
        chatRect = QRect(x(40) + icon + scale.S(6), y(410), icon, icon);
        // Each siren is centred under its icon, after a small scaled gap.
        m_sirens[NewsSiren]->setGeometry(newsRect.center().x() - siren / 2,
                                         newsRect.bottom() + scale.S(2), siren, siren + siren / 3);
        m_sirens[ChatSiren]->setGeometry(chatRect.center().x() - siren / 2,
                                         chatRect.bottom() + scale.S(2), siren, siren + siren / 3);
    }
    news->setGeometry(newsRect);
    chat->setGeometry(chatRect);
    stat->setGeometry(x(620), y(410), icon, icon);
    // The icons are drawn from the stored resource names at each button's size less 4 pixels in
    // both directions.
    for (QAbstractButton *b : {news, chat}) {
        auto *tool = static_cast<QToolButton *>(b);
        tool->setIconSize(b->size() - QSize(4, 4));
        tool->setIcon(QIcon(
            widgets::dialogPicture(b->property("picture").toString(), b->size() - QSize(4, 4))));
    }
    // The statistics picture: a small bar chart on a card.
    QPixmap chart(stat->size() - QSize(4, 4));
    chart.fill(Qt::transparent);
    {
        QPainter p(&chart);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(chart.rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(QColor(0x3a, 0x2a, 0x10), 1.5));
        p.setBrush(QColor(0xfb, 0xf3, 0xd8));
        p.drawRoundedRect(card, card.width() / 8, card.width() / 8);
        const double bar = card.width() / 6;
        const double heights[3] = {0.35, 0.7, 0.5};
        const QColor colours[3] = {QColor(0xd8, 0x1e, 0x1e), QColor(0x1e, 0x5a, 0xd8),
                                   QColor(0x1e, 0x9a, 0x40)};
        for (int i = 0; i < 3; ++i) {
            const double h = (card.height() - 2 * bar) * heights[i];
            p.fillRect(QRectF(card.left() + bar * (1 + 1.5 * i), card.bottom() - bar - h, bar, h),
                       colours[i]);
        }
    }
    auto *statTool = static_cast<QToolButton *>(stat);
    statTool->setIconSize(chart.size());
    statTool->setIcon(QIcon(chart));
    // Sirens come last so they are raised above the icons just placed.
    showSirenFrames();
}

void MainMenu::showSirenFrames()
{
    const bool shelf = m_scale.s >= 1.6;
    for (int k = 0; k < 2; ++k) {
        QLabel *siren = m_sirens[static_cast<std::size_t>(k)];
        const bool on = m_sirenOn[static_cast<std::size_t>(k)];
        QPixmap frame = widgets::dialogPicture(k == NewsSiren ? QStringLiteral("GSirenaB")
                                                              : QStringLiteral("GSirenaR"),
                                               siren->size());
        // Odd siren frames wash a lit siren with translucent white. SourceAtop paints only over
        // the siren's own pixels and keeps its transparent parts.
        if (on && m_sirenFrame % 2 == 1) {
            // The flash: the lamp lit white over its colour.
            QPainter p(&frame);
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.fillRect(frame.rect(), QColor(255, 255, 255, 150));
        }
        siren->setPixmap(frame);
        // A siren shows when it is on. On the shelf layout it shows always, unlit when off.
        siren->setVisible(on || shelf);
        siren->raise();
    }
}

void MainMenu::setSirenFlag(Siren siren, bool on)
{
    m_sirenOn[siren] = on;
    showSirenFrames();
}

bool MainMenu::sirenAnimating(Siren siren) const
{
    // Animating means flagged, the tick timer running (it runs while the menu is shown), and the
    // label not hidden.
    return m_sirenOn[siren] && m_timer.isActive() && !m_sirens[siren]->isHidden();
}

void MainMenu::setRatedMark(bool rated)
{
    m_ratedMark->setVisible(rated);
}

bool MainMenu::ratedMarkShown() const
{
    return !m_ratedMark->isHidden();
}

void MainMenu::renderBackground()
{
    // The whole background is cached at the widget's size, at least 1 by 1, so paintEvent only
    // copies the damaged part.
    m_background = QPixmap(std::max(1, width()), std::max(1, height()));
    QPainter p(&m_background);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient felt(0, 0, 0, height());
    felt.setColorAt(0, QColor(18, 78, 44));
    felt.setColorAt(1, QColor(6, 40, 22));
    p.fillRect(m_background.rect(), felt);

    // The title picture.
    const QRect title(0, m_scale.S(30), width(), m_scale.S(80));
    QFont f = menuFont(m_scale.S(64), true);
    QPainterPath path;
    const QString caption = QStringLiteral("Moravel");
    const QFontMetrics fm(f);
    // The title is centred by its advance. As a path it can be filled with the gold gradient and
    // outlined in brown.
    const int tx = (width() - fm.horizontalAdvance(caption)) / 2;
    path.addText(tx, title.top() + fm.ascent(), f, caption);
    p.setPen(QPen(QColor(60, 20, 0), std::max(2, m_scale.S(3))));
    QLinearGradient gold(0, title.top(), 0, title.bottom());
    gold.setColorAt(0, QColor(255, 236, 150));
    gold.setColorAt(1, QColor(210, 150, 30));
    p.setBrush(gold);
    p.drawPath(path);
    p.setPen(QColor(255, 246, 200));
    p.setFont(menuFont(m_scale.S(13)));
    p.drawText(QRect(0, title.bottom() + m_scale.S(4), width(), m_scale.S(20)), Qt::AlignHCenter,
               QStringLiteral("V 5.7f"));
    // A frame around the club.
    p.setPen(QPen(QColor(230, 200, 120, 160), std::max(1, m_scale.S(2))));
    p.setBrush(QColor(0, 0, 0, 50));
    // With every factor 1: x 165, width 430, top 265 − 60 − S(10), height 240. That is two row
    // heights above the first row and eight rows tall, around the header and the rows.
    const QRect club(roundHalfAway(165 * m_scale.sx),
                     roundHalfAway(265 * m_scale.sy) - 2 * roundHalfAway(30 * m_scale.s) -
                         m_scale.S(10),
                     roundHalfAway(430 * m_scale.sx), 8 * roundHalfAway(30 * m_scale.s));
    p.drawRoundedRect(club, m_scale.S(10), m_scale.S(10));
}

void MainMenu::renderGlyphs()
{
    // Drawn once per size; a tick only places them.
    const int side = std::max(1, m_animation.height());
    for (std::size_t suit = 0; suit < m_glyphs.size(); ++suit) {
        QPixmap glyph(side, side);
        glyph.fill(Qt::transparent);
        QPainter p(&glyph);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(menuFont(side * 3 / 4, true));
        p.setPen(suit < 2 ? QColor(220, 40, 40) : QColor(20, 20, 20));
        p.drawText(glyph.rect(), Qt::AlignCenter, SuitGlyphs[suit]);
        m_glyphs[suit] = glyph;
    }
}

void MainMenu::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect r = event->rect();
    p.drawPixmap(r.topLeft(), m_background, r);
    // The clocks are drawn again whenever the damaged area touches either clock's rectangle.
    if (r.intersects(m_analogClock) || r.intersects(m_digitalClock)) {
        paintClocks(p);
    }
    if (!r.intersects(m_animation)) {
        return;
    }
    // Glyphs step by the strip's height. shift moves them right one pixel per frame and wraps
    // after four steps, a whole cycle of the suits, so the pattern never jumps; starting at i = −4
    // fills the gap the shift opens on the left.
    p.setClipRect(m_animation);
    const int step = m_animation.height();
    const int count = m_animation.width() / step + 2;
    const int shift = m_frame % (4 * step);
    for (int i = -4; i < count; ++i) {
        const int x = m_animation.left() + i * step + shift;
        // A gentle bob rather than a fade: plain pixmap copies stay cheap.
        const int bob =
            static_cast<int>(std::lround(std::sin((m_frame + i * 12) / 16.0) * step / 12.0));
        // ((i % 4) + 4) % 4 also maps negative i to 0..3: i = −3 gives suit 1.
        p.drawPixmap(x, m_animation.top() + bob,
                     m_glyphs[static_cast<std::size_t>(((i % 4) + 4) % 4)]);
    }
}

void MainMenu::tick()
{
    ++m_frame;
    // The clocks are repainted only when the epoch second changes, not at every tick.
    const qint64 second = m_now().toSecsSinceEpoch();
    if (second != m_shownSecond) {
        m_shownSecond = second;
        update(m_analogClock);
        update(m_digitalClock);
    }
    // Every other tick is drawn: smooth enough for a strip of symbols, half the cost.
    if (m_frame % 2 == 0) {
        update(m_animation);
    }
    // Every 15th tick, while at least one siren is on, the siren frame steps; odd frames are the
    // lit ones.
    if (m_frame % 15 == 0 && (m_sirenOn[NewsSiren] || m_sirenOn[ChatSiren])) {
        ++m_sirenFrame;
        showSirenFrames();
    }
}

void MainMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The strip starts moving. The calendar is rebuilt, which picks up a day change that happened
    // while hidden and starts its timer now that the menu is visible.
    m_timer.start();
    showCalendar();
}

void MainMenu::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Both timers stop, so a hidden menu spends nothing on ticks.
    m_timer.stop();
    m_calTimer->stop();
}

void MainMenu::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu builds no context menu itself and only passes the global position on. The base
    // class is not called, so the event stays accepted and does not travel on to the parent.
    Q_EMIT popupRequested(event->globalPos());
}

} // namespace moravel::table
