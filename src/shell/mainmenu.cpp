// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "shell/mainmenu.h"

#include "table/tablebutton.h"
#include "texts/rows.h"
#include "texts/texts.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <cmath>

namespace moravel::table {

namespace {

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

} // namespace

MainMenu::MainMenu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainMenu"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("Panel4"));
    m_header->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    m_header->setStyleSheet(QStringLiteral("color: #fff6c8; background: rgba(0,0,0,90);"
                                           "border-radius: 4px; padding-left: 6px;"));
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

    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &MainMenu::tick);
    retranslate();
    layoutFor(Scale{}, QSize(DesignWidth, DesignHeight));
}

QAbstractButton *MainMenu::addButton(const QString &objectName)
{
    QAbstractButton *b = makeTableButton(this, objectName);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QAbstractButton *MainMenu::button(const QString &objectName) const
{
    return findChild<QAbstractButton *>(objectName, Qt::FindDirectChildrenOnly);
}

QFont MainMenu::rowMeasureFont() const
{
    return menuFont(11);
}

void MainMenu::retranslate()
{
    button(QStringLiteral("Button6"))->setText(texts::displayText(texts::Row::NewPlayer));
    button(QStringLiteral("Button9"))->setText(texts::displayText(texts::Row::TopTen));
    button(QStringLiteral("BHistory"))->setText(texts::displayText(texts::Row::History));
    button(QStringLiteral("Button10"))->setText(texts::displayText(texts::Row::Options));
    button(QStringLiteral("BMode"))->setText(texts::displayText(texts::Row::Mode));
    button(QStringLiteral("Button11"))->setText(texts::displayText(texts::Row::Exit));
    m_header->setText(columnHeader(m_columnMode));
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
    const int at = score.isEmpty() ? -1 : static_cast<int>(header.lastIndexOf(score));
    if (at < 0) {
        return header + texts::displayText(texts::Row::Rating);
    }
    return header.replace(at, score.size(), texts::displayText(texts::Row::Rating));
}

void MainMenu::setColumnMode(int mode)
{
    m_columnMode = mode == 2 ? 2 : 1;
    m_header->setText(columnHeader(m_columnMode));
}

void MainMenu::setRow(int k, const QString &text, bool empty)
{
    m_rows[static_cast<std::size_t>(k - 1)]->setText(text);
    m_empty[static_cast<std::size_t>(k - 1)] = empty;
}

void MainMenu::setAccountPicture(const QPixmap &picture)
{
    m_account->setIcon(QIcon(picture));
}

void MainMenu::layoutFor(const Scale &scale, QSize client)
{
    m_scale = scale;
    setGeometry(0, 0, client.width(), client.height());
    const int h = roundHalfAway(30 * scale.s);
    const int top = roundHalfAway(265 * scale.sy);
    const auto x = [&](double v) {
        return roundHalfAway(v * scale.sx);
    };
    const auto y = [&](double v) {
        return roundHalfAway(v * scale.sy);
    };
    m_header->setGeometry(x(180), top - h - scale.S(10), x(400), h);
    m_header->setFont(menuFont(scale.S(14), true));
    for (int k = 1; k <= 5; ++k) {
        QAbstractButton *b = m_rows[static_cast<std::size_t>(k - 1)];
        b->setGeometry(x(180), top + (k - 1) * h, x(400), h);
        // Fixed-pitch digits keep the columns of the rows under each other.
        QFont f = menuFont(scale.S(14), true);
        f.setStyleHint(QFont::TypeWriter);
        f.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Courier New")});
        b->setFont(f);
    }
    const int buttonHeight = h;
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
    m_account->setIconSize(m_account->size() - QSize(4, 4));
    m_animation = QRect(x(180), y(150), x(400), scale.S(34));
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
    renderGlyphs();
    renderBackground();
    update();
}

void MainMenu::renderBackground()
{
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
    if (!r.intersects(m_animation)) {
        return;
    }
    p.setClipRect(m_animation);
    const int step = m_animation.height();
    const int count = m_animation.width() / step + 2;
    const int shift = m_frame % (4 * step);
    for (int i = -4; i < count; ++i) {
        const int x = m_animation.left() + i * step + shift;
        // A gentle bob rather than a fade: plain pixmap copies stay cheap.
        const int bob =
            static_cast<int>(std::lround(std::sin((m_frame + i * 12) / 16.0) * step / 12.0));
        p.drawPixmap(x, m_animation.top() + bob,
                     m_glyphs[static_cast<std::size_t>(((i % 4) + 4) % 4)]);
    }
}

void MainMenu::tick()
{
    ++m_frame;
    // Every other tick is drawn: smooth enough for a strip of symbols, half the cost.
    if (m_frame % 2 == 0) {
        update(m_animation);
    }
}

void MainMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void MainMenu::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void MainMenu::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT popupRequested(event->globalPos());
}

} // namespace moravel::table
