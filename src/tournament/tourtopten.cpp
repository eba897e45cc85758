// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "tournament/tourtopten.h"

#include "online/flags.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"
#include "widgets/kyxcardsbutton.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace moravel::tournament {

namespace {

// The one measure shared by every window in the run: each TFormTourTop10 opens on it and
// chooseMeasure overwrites it, so a later window starts where the last choice left off.
TopMeasure g_measure = TopMeasure::Score;

// setFamilies gives an order of preference, so the second family is used only where the first is
// not installed.
QFont listFont(int pixelHeight)
{
    QFont f;
    f.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif")});
    f.setPixelSize(pixelHeight);
    f.setBold(true);
    return f;
}

// The scroll under the list; the design pack's picture when it has one.
void paintScroll(QPainter &p, const QRect &r)
{
    // The gradient and the inset frame are painted first; the design picture, drawn last over the
    // whole rect, covers them wherever it is opaque.
    QLinearGradient paper(r.topLeft(), r.bottomLeft());
    paper.setColorAt(0, QColor(246, 233, 196));
    paper.setColorAt(1, QColor(226, 203, 150));
    p.fillRect(r, paper);
    p.setPen(QPen(QColor(150, 110, 60), 3));
    p.drawRect(r.adjusted(6, 6, -7, -7));
    p.drawPixmap(r, widgets::dialogPicture(QStringLiteral("GSvitok"), r.size()));
}

} // namespace

// The switch covers the enumerators, and anything else falls through to 's' after it, so Score and
// any out-of-range value share a letter.
QChar measureLetter(TopMeasure measure)
{
    switch (measure) {
    case TopMeasure::Rating:
        return u'r';
    case TopMeasure::Games:
        return u'k';
    case TopMeasure::Score:
        break;
    }
    return u's';
}

TopMeasure rememberedMeasure()
{
    return g_measure;
}

void rememberMeasure(TopMeasure measure)
{
    g_measure = measure;
}

// The same fall-through as measureLetter: Score and any out-of-range value give `score`.
int OwnStanding::value(TopMeasure measure) const
{
    switch (measure) {
    case TopMeasure::Rating:
        return rating;
    case TopMeasure::Games:
        return games;
    case TopMeasure::Score:
        break;
    }
    return score;
}

void paintTourTopTen(QPainter &painter, const QRect &panel, const TourTopTen &topTen)
{
    // Every change below (translate, scale, clip, font, pen, antialiasing) is undone by restore,
    // so the caller gets its painter back unchanged.
    painter.save();
    // One scale for both directions, centred: a wide or tall rectangle keeps the
    // letters in shape.
    const double scale = std::min(panel.width() / double(TopTenPanel.width()),
                                  panel.height() / double(TopTenPanel.height()));
    // Worked example: a 1260x500 panel gives scale = min(2.0, 1.0) = 1, so the list is drawn at
    // design size and shifted right by (1260 - 630) / 2 = 315.
    painter.translate(panel.left() + (panel.width() - TopTenPanel.width() * scale) / 2,
                      panel.top() + (panel.height() - TopTenPanel.height() * scale) / 2);
    painter.scale(scale, scale);
    // From here on every coordinate is in the 630x500 design space, whatever the real panel size.
    const QRect area(QPoint(0, 0), TopTenPanel);
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    paintScroll(painter, area);

    painter.setFont(listFont(18));
    painter.setPen(Qt::red);
    if (!topTen.lines) {
        painter.drawText(QRect(0, 190, area.width(), 20), Qt::AlignCenter,
                         QStringLiteral("No Connect"));
    } else {
        for (int n = 1; n <= online::TopTenLines; ++n) {
            const online::TKyxRecord &line = (*topTen.lines)[static_cast<std::size_t>(n - 1)];
            if (line.isEmpty()) {
                continue;
            }
            const int y = 20 * n + 50;
            const auto text = [&](int x, int width, const QString &value) {
                painter.drawText(QRect(x, y, width, 20), Qt::AlignLeft | Qt::AlignVCenter, value);
            };
            text(72, 28, QString::number(line.Place) + QLatin1Char('.'));
            online::DrawFlag(line.Country, painter, QPoint(100, y + 2 + 3));
            // Only the exact text "M" picks the 'M' face; any other value, the empty string
            // included, draws 'W'.
            online::FaceIcon(line.R07 == QLatin1String("M") ? u'M' : u'W', painter,
                             QPoint(130, y + 2));
            text(160, 145, line.Nick);
            text(310, 215, line.City);
            text(530, 90, QString::number(line.Score));
        }
    }

    painter.setPen(QColor(128, 0, 0));
    // Places 1 to 10 get the medal with a zero-padded number picture, so place 3 loads "GPlace03".
    // Any other place (0, negatives, 11 up) is written out as text. A missing place shows nothing
    // here.
    if (topTen.place && *topTen.place >= 1 && *topTen.place <= 10) {
        const QRect medal(280, 300, 70, 90);
        painter.drawPixmap(medal, widgets::dialogPicture(QStringLiteral("GMedal"), medal.size()));
        const QString placeName =
            QStringLiteral("GPlace%1").arg(*topTen.place, 2, 10, QLatin1Char('0'));
        // Inset inside the 70x90 medal, this is a 40x50 rect at (295, 320).
        const QRect number = medal.adjusted(15, 20, -15, -20);
        painter.drawPixmap(number, widgets::dialogPicture(placeName, number.size()));
    } else if (topTen.place) {
        painter.setFont(listFont(24));
        painter.drawText(QRect(0, 305, area.width(), 30), Qt::AlignCenter,
                         texts::displayText(161) + QLatin1Char(':'));
        painter.setFont(listFont(48));
        painter.drawText(QRect(0, 320, area.width(), 60), Qt::AlignCenter,
                         QString::number(*topTen.place));
    }
    painter.restore();
}

// Only a raw pointer to the service is captured, so the service must outlive this source and every
// window or read that holds a copy of it.
TourTopTenSource topTenSource(TourLobbyService &service)
{
    TourTopTenSource source;
    TourLobbyService *calls = &service;
    source.readList = [calls](QChar letter,
                              std::function<void(std::optional<online::RecordList>)> done) {
        calls->topTen(letter, std::move(done));
    };
    source.readPlace = [calls](QChar letter, int value,
                               std::function<void(std::optional<int>)> done) {
        calls->place(letter, value, std::move(done));
    };
    return source;
}

// The list is read first, and the place is requested only once the list has answered, whether or
// not that read failed. `done` runs once, with both results.
void readTourTopTen(const TourTopTenSource &source, TopMeasure measure, const OwnStanding &own,
                    std::function<void(const TourTopTen &)> done)
{
    // The letter and the value are fixed here, so changing the measure later does not change a
    // read already under way.
    const QChar letter = measureLetter(measure);
    const int value = own.value(measure);
    // readPlace is copied into the callback so that `source`, taken by reference, need not outlive
    // this call.
    auto readPlace = source.readPlace;
    source.readList(letter, [readPlace, letter, value,
                             done = std::move(done)](std::optional<online::RecordList> lines) {
        readPlace(letter, value, [lines = std::move(lines), done](std::optional<int> place) {
            done(TourTopTen{lines, place});
        });
    });
}

// The panel keeps a reference to the window's m_shown and repaints whatever reload last stored
// there. As a child widget it is destroyed with the window, so the reference never outlives its
// target.
class TFormTourTop10::Panel : public QWidget {
public:
    explicit Panel(const TourTopTen &shown, QWidget *parent) : QWidget(parent), m_shown(shown)
    {
        setObjectName(QStringLiteral("Panel1"));
        // Fixed at the design size, so inside the window paintTourTopTen draws at scale 1.
        setFixedSize(TopTenPanel);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintTourTopTen(p, rect(), m_shown);
    }

private:
    const TourTopTen &m_shown;
};

TFormTourTop10::TFormTourTop10(TourTopTenSource source, OwnStanding own, QWidget *parent)
    : QDialog(parent), m_source(std::move(source)), m_own(own)
{
    setObjectName(QStringLiteral("FormTourTop10"));
    setWindowTitle(QStringLiteral("Top 10"));
    auto *column = new QVBoxLayout(this);
    auto *measures = new QHBoxLayout;
    m_group = new QButtonGroup(this);
    // Each radio button's group id is the measure's enum value, which lets measure() cast
    // checkedId straight back to a TopMeasure.
    for (const auto &[measure, row] :
         {std::pair{TopMeasure::Score, 1054}, std::pair{TopMeasure::Rating, 1055},
          std::pair{TopMeasure::Games, 1056}}) {
        auto *item = new QRadioButton(texts::displayText(row), this);
        item->setObjectName(QStringLiteral("RG%1").arg(static_cast<int>(measure)));
        m_group->addButton(item, static_cast<int>(measure));
        measures->addWidget(item);
    }
    measures->addStretch();
    column->addLayout(measures);
    m_panel = new Panel(m_shown, this);
    column->addWidget(m_panel);
    m_ok = widgets::okButton(this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    column->addLayout(widgets::centredButtonRow({m_ok}));

    // The button is checked before idClicked is connected, and reload then reads the list for the
    // remembered measure.
    m_group->button(static_cast<int>(rememberedMeasure()))->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this,
            [this](int id) { chooseMeasure(static_cast<TopMeasure>(id)); });
    reload();
}

TopMeasure TFormTourTop10::measure() const
{
    return static_cast<TopMeasure>(m_group->checkedId());
}

// Reached both from a user's click and from outside callers. It stores the choice for later
// windows, checks the matching button (no change after a click), and reloads even when the measure
// is unchanged.
void TFormTourTop10::chooseMeasure(TopMeasure measure)
{
    rememberMeasure(measure);
    if (QAbstractButton *item = m_group->button(static_cast<int>(measure))) {
        item->setChecked(true);
    }
    reload();
}

void TFormTourTop10::reload()
{
    // Until the newest reload answers, m_read stays false while m_shown and the panel keep the
    // previous result.
    m_read = false;
    // Each reload gets a new number, and only the answer carrying the latest one is applied. For
    // example, reading Score gets 1 and switching to Rating gets 2; if the Score answer arrives
    // after that, it is dropped.
    const int generation = ++m_generation;
    // A QPointer becomes null when the window is destroyed, so an answer that arrives late never
    // touches a deleted window.
    QPointer<TFormTourTop10> self(this);
    readTourTopTen(m_source, measure(), m_own, [self, generation](const TourTopTen &topTen) {
        // A reply for a measure no longer chosen, or for a closed window, is dropped.
        TFormTourTop10 *window = self.data();
        if (window == nullptr || generation != window->m_generation) {
            return;
        }
        // The result is stored, the window is marked read, a repaint is scheduled, and listRead is
        // emitted, in that order, so any listener already sees the new shown() and read().
        window->m_shown = topTen;
        window->m_read = true;
        window->m_panel->update();
        Q_EMIT window->listRead();
    });
}

} // namespace moravel::tournament
