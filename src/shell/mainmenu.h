// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "extras/calendar.h"
#include "resources/store.h"
#include "shell/calendartiles.h"
#include "table/layout.h"

#include <QDateTime>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

class QAbstractButton;
class QLabel;

namespace moravel::table {

class ColumnHeader;

// The main menu, painted over the whole client area of the main window: the
// member rows, the menu buttons and a small animation. Only the animation's
// strip is repainted on each tick.
class MainMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int TickMs = 20;

    explicit MainMenu(QWidget *parent = nullptr);

    // Places every control for the window's scale.
    void layoutFor(const Scale &scale, QSize client);
    // Captions in the current language.
    void retranslate();
    // Row k (1..5) with its text; an empty place does nothing when clicked.
    void setRow(int k, const QString &text, bool empty);
    void setColumnMode(int mode);
    // The heading over the rows: text #7, or for the rating column text #8.
    static QString columnHeader(int mode);
    QAbstractButton *row(int k) const { return m_rows[static_cast<std::size_t>(k - 1)]; }
    QAbstractButton *button(const QString &objectName) const;
    // The account image ("ImageAcc"): the signed-in member's photo or the empty face.
    QAbstractButton *accountImage() const { return m_account; }
    void setAccountPicture(const QPixmap &picture);
    // The tournament icon ("ImageTour"): opens the tournament lobby.
    QAbstractButton *tournamentImage() const { return m_tournament; }
    bool rowEmpty(int k) const { return m_empty[static_cast<std::size_t>(k - 1)]; }
    // The font rows are measured in (height 11), for the shortening rule.
    QFont rowMeasureFont() const;
    // The animation's strip: the only area a tick repaints.
    QRect animationArea() const { return m_animation; }
    bool animating() const { return m_timer.isActive(); }
    // Where the radio symbol (220 x 125) goes: centred between the left button column
    // and "New Player", and between the last row and the bottom; empty below scale 1.6.
    QRect radioSymbolPlace() const { return m_radioPlace; }

    // Where the calendar pack is looked for; the calendar is built again.
    void setPackFolders(const QStringList &folders);
    // The time the calendar and the clocks show; the system's clock by default.
    void setClock(std::function<QDateTime()> now);
    // Show calendar: places the tiles `ImCalL` and `ImCalR`, builds them for today
    // and starts `TimerCal`; false (tiles hidden, timer stopped) without the pack.
    bool showCalendar();
    // `TimerCal` tick: a new day's tiles after midnight, then the next tile on the right.
    void calendarTick();
    const TInfoCal &calendar() const { return m_calendar; }
    bool calendarShown() const { return m_calendarShown; }

    // The two clocks of the menu, in menu coordinates, and what the digital one reads.
    QRect analogClockArea() const { return m_analogClock; }
    QRect digitalClockArea() const { return m_digitalClock; }
    QString digitalClockText() const;
    // Where each title of the column header is drawn, in menu coordinates.
    QList<QRect> headerTitleRects() const;

    // The news and chat indicators: a siren animates while its flag is set.
    enum Siren { NewsSiren, ChatSiren };
    void setSirenFlag(Siren siren, bool on);
    bool sirenFlag(Siren siren) const { return m_sirenOn[siren]; }
    bool sirenAnimating(Siren siren) const;
    QLabel *sirenLabel(Siren siren) const { return m_sirens[siren]; }
    // The mark of a rated next game beside the account's row.
    void setRatedMark(bool rated);
    bool ratedMarkShown() const;

Q_SIGNALS:
    void memberClicked(int k);
    void newPlayerClicked();
    void topTenClicked();
    void historyClicked();
    void optionsClicked();
    void modeClicked();
    void exitClicked();
    void accountClicked();
    void newsClicked();
    void chatClicked();
    void statisticsClicked();
    void tournamentClicked();
    void popupRequested(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QAbstractButton *addButton(const QString &objectName);
    void renderBackground();
    void renderGlyphs();
    void renderClockFace();
    void paintClocks(QPainter &p);
    void tick();
    void placeHeaderColumns();
    void placeSirens();
    void showSirenFrames();
    void showAccountPicture();

    Scale m_scale;
    QPixmap m_background;
    std::array<QPixmap, 4> m_glyphs;
    QRect m_animation;
    QRect m_radioPlace;
    QTimer m_timer;
    int m_frame = 0;
    int m_columnMode = 1;
    ColumnHeader *m_header = nullptr; // `Panel4`
    std::array<QAbstractButton *, 5> m_rows{};
    std::array<bool, 5> m_empty{true, true, true, true, true};
    QAbstractButton *m_account = nullptr;
    QPixmap m_accountPicture;

    resources::ResourceStore m_store;
    std::function<QDateTime()> m_now;
    QLabel *m_calLeft = nullptr;  // `ImCalL`
    QLabel *m_calRight = nullptr; // `ImCalR`
    QTimer *m_calTimer = nullptr; // `TimerCal`, a child so it can be found by name
    TInfoCal m_calendar;
    bool m_calendarShown = false;
    extras::Date m_calendarDay;
    int m_rotation = 2; // the tile `ImCalR` shows next, 2..count

    QRect m_analogClock;
    QRect m_digitalClock;
    QPixmap m_clockFace;
    qint64 m_shownSecond = -1;
    QLabel *m_shelf = nullptr;
    std::array<QLabel *, 2> m_sirens{};
    std::array<bool, 2> m_sirenOn{};
    int m_sirenFrame = 0;
    QLabel *m_ratedMark = nullptr;
    QAbstractButton *m_tournament = nullptr;
};

} // namespace moravel::table
