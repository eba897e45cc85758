// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "shell/calendartiles.h"

#include <QPainter>

namespace moravel::table {

namespace {

using resources::Pack;

// Builds a blank tile of the fixed 60 by 100 size, transparent where the background does not
// reach. A null background leaves the whole tile transparent, and a larger one is clipped at the
// tile's edges because it is drawn at 0, 0 onto the fixed-size pixmap.
QPixmap tileOver(const QPixmap &background)
{
    QPixmap tile(TInfoCal::TileWidth, TInfoCal::TileHeight);
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    if (!background.isNull()) {
        p.drawPixmap(0, 0, background);
    }
    return tile;
}

void drawPicture(QPainter &p, const resources::ResourceStore &store, const QString &name, int x,
                 int y)
{
    // Each call loads the picture from the calendar pack again. A failed load draws nothing, so
    // that frame or symbol is simply absent from the tile.
    const resources::Picture picture = store.picture(name, Pack::Calendar01);
    if (picture.ok) {
        p.drawImage(x, y, picture.image);
    }
}

// Centred between x = 0 and the tile's width, the top of the text at y.
void drawCentred(QPainter &p, const QString &text, int y)
{
    const QFontMetrics fm(p.font());
    // For a text 30 pixels wide the left edge is (60 - 30) / 2 = 15. A text wider than the tile
    // gets a negative left and is cut on both sides.
    const int left = (TInfoCal::TileWidth - fm.horizontalAdvance(text)) / 2;
    p.drawText(left, y + fm.ascent(), text);
}

QFont sized(QFont font, int points)
{
    // Points of the design at its 96 dots an inch, so the tile looks the same on every screen.
    font.setPixelSize(points * 96 / 72);
    return font;
}

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

std::optional<TInfoCal> buildCalendar(const resources::ResourceStore &store, const QFont &font,
                                      int language, const extras::Date &today,
                                      const QPixmap &leftBackground, const QPixmap &rightBackground)
{
    if (!store.available(Pack::Calendar01)) {
        return std::nullopt;
    }
    TInfoCal cal;
    const QString frame = QString::fromLatin1(extras::TileFramePicture);

    // The date tile: day, month and the zodiac sign.
    {
        cal.TB[0] = tileOver(leftBackground);
        QPainter p(&cal.TB[0]);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawPicture(p, store, frame, 0, 0);
        // Weekday 1 is drawn in red and every other day in black.
        p.setPen(extras::weekday(today) == 1 ? Qt::red : Qt::black);
        p.setFont(sized(font, 12));
        drawCentred(p, QString::number(today.day), 22);
        const QString month = text(extras::monthName(today.month, language));
        // Month names longer than eight characters drop to 7 points, which sized turns into 7 * 96
        // / 72 = 9 pixels instead of the 10 pixels for 8 points.
        p.setFont(sized(font, month.size() > 8 ? 7 : 8));
        drawCentred(p, month, 42);
        const int sign = extras::zodiacIndex(today.month, today.day);
        drawPicture(p, store, QString::fromStdString(extras::zodiacPicture(sign)), 17, 65);
        cal.Hint[0] = text(extras::zodiacName(sign, language));
    }
    // The year tile.
    {
        cal.TB[1] = tileOver(rightBackground);
        QPainter p(&cal.TB[1]);
        drawPicture(p, store, frame, 0, 0);
        const int animal = extras::animalYearIndex(today.year);
        drawPicture(p, store, text(extras::animalPicture(animal)), 3, 27);
        cal.Hint[1] = text(extras::animalYearName(animal, language));
    }
    // The date and year tiles always take places 0 and 1, so holidays start at index 2.
    cal.count = 2;
    for (const extras::DayHoliday &holiday : extras::holidaysOn(today)) {
        // TB has eight places, so at most six holidays get a tile. Any further holidays are
        // dropped once count reaches the array size.
        if (cal.count == static_cast<int>(cal.TB.size())) {
            break;
        }
        const auto i = static_cast<std::size_t>(cal.count);
        cal.TB[i] = tileOver(rightBackground);
        QPainter p(&cal.TB[i]);
        drawPicture(p, store, frame, 0, 0);
        drawPicture(p, store, QString::fromStdString(holiday.info.Res), 3, 27);
        cal.Hint[i] = QString::fromStdString(extras::holidayHint(holiday, language));
        ++cal.count;
    }
    return cal;
}

} // namespace moravel::table
