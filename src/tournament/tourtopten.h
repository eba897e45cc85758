// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "online/records.h"
#include "tournament/tourlobbyservice.h"

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <functional>
#include <optional>

class QButtonGroup;
class QPainter;

namespace moravel {
class TKyxCardsButton;
}

namespace moravel::tournament {

// The measure the tournament top ten is ranked by.
enum class TopMeasure { Score = 0, Rating = 1, Games = 2 };
// Its request letter: 's', 'r' or 'k'.
QChar measureLetter(TopMeasure measure);
// The measure chosen last in this run (Score at first); every window opens with it.
TopMeasure rememberedMeasure();
void rememberMeasure(TopMeasure measure);

// The player's own values, one per measure.
struct OwnStanding {
    int score = 0;
    int rating = 0;
    int games = 0;
    int value(TopMeasure measure) const;
};

// What the list shows: the lines and the player's place; each part nullopt when
// its request failed.
struct TourTopTen {
    std::optional<online::RecordList> lines;
    std::optional<int> place;
};

// The design panel the list is laid out on; paintTourTopTen scales it to any rect.
inline constexpr QSize TopTenPanel{630, 500};

// Draws the tournament top ten into `panel`: the scroll, one line per non-empty
// record, "No Connect" when the list could not be read, and the medal with the
// place (1..10) or "Your place:" and the number.
void paintTourTopTen(QPainter &painter, const QRect &panel, const TourTopTen &topTen);

// Where a request for the top ten goes; answers later on the event loop, once.
struct TourTopTenSource {
    std::function<void(QChar letter, std::function<void(std::optional<online::RecordList>)>)>
        readList;
    std::function<void(QChar letter, int value, std::function<void(std::optional<int>)>)> readPlace;
};

// The source over the tournament service.
TourTopTenSource topTenSource(TourLobbyService &service);

// Reads the list and then the place for one measure, and hands both over.
void readTourTopTen(const TourTopTenSource &source, TopMeasure measure, const OwnStanding &own,
                    std::function<void(const TourTopTen &)> done);

// `TFormTourTop10`: the window with the three measures (`RG`) and the list.
class TFormTourTop10 : public QDialog {
    Q_OBJECT
public:
    TFormTourTop10(TourTopTenSource source, OwnStanding own, QWidget *parent = nullptr);

    TopMeasure measure() const;
    void chooseMeasure(TopMeasure measure);
    // True once the reads for the measure shown have answered.
    bool read() const { return m_read; }
    const TourTopTen &shown() const { return m_shown; }
    TKyxCardsButton *okButton() const { return m_ok; }

signals:
    void listRead();

private:
    class Panel;
    void reload();

    TourTopTenSource m_source;
    OwnStanding m_own;
    QButtonGroup *m_group = nullptr;
    Panel *m_panel = nullptr;
    TKyxCardsButton *m_ok = nullptr;
    TourTopTen m_shown;
    bool m_read = false;
    int m_generation = 0;
};

} // namespace moravel::tournament
