// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "widgets/dialogkit.h"

#include "resources/store.h"
#include "texts/texts.h"
#include "widgets/kyxcardsbutton.h"

#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <cmath>
#include <numbers>

namespace moravel::widgets {
namespace {

// A gold disc inset a tenth of the box on each side, lit from a gradient centre a fifth of the
// disc up and left of the middle.
void paintMedal(QPainter &p, QRectF r)
{
    const QRectF disc =
        r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1);
    QRadialGradient gold(disc.center() - QPointF(disc.width() / 5, disc.height() / 5),
                         disc.width() * 0.7);
    gold.setColorAt(0, QColor(255, 240, 160));
    gold.setColorAt(1, QColor(200, 150, 30));
    p.setPen(QPen(QColor(140, 100, 20), 2));
    p.setBrush(gold);
    p.drawEllipse(disc);
}

void paintPlaceNumber(QPainter &p, QRectF r, int place)
{
    QFont f = p.font();
    f.setBold(true);
    // 42 percent of the box height, never under 8 pixels: a 48-pixel box gives 20.
    f.setPixelSize(qMax(8, static_cast<int>(r.height() * 0.42)));
    p.setFont(f);
    p.setPen(QColor(120, 20, 20));
    p.drawText(r, Qt::AlignCenter, QString::number(place));
}

void paintEmblem(QPainter &p, QRectF r, QColor colour)
{
    QPainterPath shield;
    const qreal w = r.width();
    const qreal h = r.height();
    // Sides inset 15 percent run from 10 to 55 percent of the height, then a curve joins them at
    // the bottom centre.
    shield.moveTo(r.left() + w * 0.15, r.top() + h * 0.1);
    shield.lineTo(r.right() - w * 0.15, r.top() + h * 0.1);
    shield.lineTo(r.right() - w * 0.15, r.top() + h * 0.55);
    shield.quadTo(r.center().x(), r.bottom(), r.left() + w * 0.15, r.top() + h * 0.55);
    shield.closeSubpath();
    p.setPen(QPen(colour.darker(160), 2));
    p.setBrush(colour);
    p.drawPath(shield);
}

void paintStar(QPainter &p, QRectF r, QColor colour)
{
    QPainterPath star;
    const QPointF c = r.center();
    // Two pixels short of half the smaller side so the pen stays inside; the ten vertices
    // alternate with 45 percent of it, starting at the top and stepping 36 degrees.
    const qreal outer = qMin(r.width(), r.height()) / 2 - 2;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : outer * 0.45;
        const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF pt(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(colour.darker(150), 1.5));
    p.setBrush(colour);
    p.drawPath(star);
}

} // namespace

QPixmap dialogPicture(const QString &name, QSize size)
{
    // The design pictures live in the graphics pack; the program's own
    // resources hold a few more. A drawn stand-in covers what neither has.
    const resources::ResourceStore store;
    // The graphics pack is tried before the built-in resources; the first picture that loads and
    // is not null wins, scaled to fit with its aspect ratio kept.
    for (const resources::Pack pack : {resources::Pack::CGraph1, resources::Pack::Builtin}) {
        const resources::Picture picture = store.picture(name, pack);
        if (picture.ok && !picture.image.isNull()) {
            return QPixmap::fromImage(picture.image.scaled(
                size.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }

    // Sizes below 1 x 1 are raised to it so the pixmap is never empty.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(pixmap.size()));
    // Exactly two digits: GPlace03 draws 3, while GPlace3 matches no case and stays transparent.
    static const QRegularExpression placeName(QStringLiteral("^GPlace(\\d\\d)$"));
    if (name == QLatin1String("GMedal")) {
        paintMedal(p, r);
    } else if (const auto m = placeName.match(name); m.hasMatch()) {
        paintPlaceNumber(p, r, m.captured(1).toInt());
    } else if (name == QLatin1String("GClubB")) {
        paintEmblem(p, r, QColor(70, 110, 200));
    } else if (name == QLatin1String("GClubF")) {
        paintEmblem(p, r, QColor(60, 150, 80));
    } else if (name.startsWith(QLatin1String("GClub"))) {
        paintEmblem(p, r, QColor(190, 60, 60));
    } else if (name == QLatin1String("GEndBads")) {
        paintStar(p, r, QColor(150, 160, 180));
    } else if (name.startsWith(QLatin1String("GEnd"))) {
        paintStar(p, r, QColor(250, 200, 40));
    } else if (name.startsWith(QLatin1String("GKyxs"))) {
        paintMedal(p, r);
    }
    return pixmap;
}

TKyxCardsButton *okButton(QWidget *parent)
{
    auto *button = new TKyxCardsButton(QStringLiteral("Ok"), parent);
    button->setObjectName(QStringLiteral("Button1"));
    // The default button, so Enter in the dialog presses it.
    button->setDefault(true);
    button->setMinimumWidth(100);
    return button;
}

TKyxCardsButton *cancelButton(QWidget *parent)
{
    constexpr int CancelRow = 75;
    // Row 75 of the display texts gives the caption; unlike okButton it is not the default.
    auto *button = new TKyxCardsButton(texts::displayText(CancelRow), parent);
    button->setObjectName(QStringLiteral("Button2"));
    button->setMinimumWidth(100);
    return button;
}

QHBoxLayout *centredButtonRow(std::initializer_list<QWidget *> buttons)
{
    // Returned without a parent for the caller to add; stretches on both sides centre the buttons,
    // with 12 pixels only between neighbours.
    auto *row = new QHBoxLayout;
    row->addStretch();
    bool first = true;
    for (QWidget *button : buttons) {
        if (!first) {
            row->addSpacing(12);
        }
        row->addWidget(button);
        first = false;
    }
    row->addStretch();
    return row;
}

QHBoxLayout *okButtonRow(QDialog *dialog)
{
    auto *ok = okButton(dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return centredButtonRow({ok});
}

QFont scaledFont(const QFont &base, double factor, bool bold)
{
    QFont f = base;
    // pixelSize is -1 for a font sized in points, so the font keeps its unit: 12 px at 1.5 becomes
    // 18 px.
    if (f.pixelSize() > 0) {
        f.setPixelSize(qRound(f.pixelSize() * factor));
    } else {
        f.setPointSizeF(f.pointSizeF() * factor);
    }
    f.setBold(bold);
    return f;
}

} // namespace moravel::widgets
