// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/speeddialog.h"

#include "records/settings.h"
#include "texts/rows.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace moravel::records {
namespace {

// Indexed by speed minus one, so speed 1 waits 110 ms per step and speed 6 waits 25 ms. With
// 6-pixel steps, speed 4 moves the card 6 pixels every 65 ms.
constexpr std::array<int, MaxFlightSpeed> Intervals{110, 95, 80, 65, 40, 25};

// A card that flies back and forth at the chosen pace; one step per tick.
class FlightStrip : public QWidget {
public:
    explicit FlightStrip(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Flight"));
        setFixedHeight(44);
        setMinimumWidth(240);
    }
    void step()
    {
        // The card's left edge travels from 0 to room. At the minimum width of 240 that gives 240
        // - 24 - 12 = 204. The floor of 1 keeps the clamp's bounds ordered when the strip is
        // narrower than a card plus both margins.
        const int room = std::max(1, width() - CardWidth - 2 * Margin);
        m_position += m_direction * StepPixels;
        // Hitting either end pulls the position back inside and reverses the direction. With room
        // 204, the card climbs 0, 6, … 204, flips there, and comes back to 198.
        if (m_position <= 0 || m_position >= room) {
            m_position = std::clamp(m_position, 0, room);
            m_direction = -m_direction;
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 100, 40));
        p.drawRoundedRect(rect(), 6, 6);
        // The card is inset by Margin on the left plus its position, and by 5 pixels at the top
        // and bottom.
        const QRectF card(Margin + m_position, 5, CardWidth, height() - 10);
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.drawRoundedRect(card, 3, 3);
        p.setPen(QColor(200, 0, 0));
        p.drawText(card, Qt::AlignCenter, QStringLiteral("\u2665"));
    }

private:
    static constexpr int CardWidth = 24;
    static constexpr int Margin = 6;
    static constexpr int StepPixels = 6;
    int m_position = 0;
    int m_direction = 1;
};

// The numbers under the bar, each centred under its tick.
class SpeedMarks : public QWidget {
public:
    // The marks take the slider's parent, so the bar must already be parented when this runs. That
    // shared parent lets paintEvent compare the two widgets' x positions directly.
    explicit SpeedMarks(QSlider *bar) : QWidget(bar->parentWidget()), m_bar(bar)
    {
        setFixedHeight(fontMetrics().height() + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const int handle = m_bar->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, m_bar);
        // This is the bar's left edge in this widget's coordinates, valid because both widgets
        // share a parent.
        const int x0 = m_bar->x() - x();
        for (int s = m_bar->minimum(); s <= m_bar->maximum(); ++s) {
            // The handle's left edge for value s lies along the groove span, which is the bar
            // width minus the handle. Adding half the handle gives the handle's centre.
            const int centre = x0 + handle / 2 +
                               QStyle::sliderPositionFromValue(m_bar->minimum(), m_bar->maximum(),
                                                               s, m_bar->width() - handle);
            const QString mark = QString::number(s);
            const int w = fontMetrics().horizontalAdvance(mark);
            // A box twice the mark's width, starting one width left of centre, puts the centred
            // text's middle exactly on centre.
            p.drawText(QRect(centre - w, 0, 2 * w, height()), Qt::AlignCenter, mark);
        }
    }

private:
    QSlider *m_bar;
};

} // namespace

int speedAnimationInterval(int speed)
{
    // Out-of-range speeds are clamped first, so 0 gives 110 and 9 gives 25.
    return Intervals[static_cast<size_t>(std::clamp(speed, MinFlightSpeed, MaxFlightSpeed) - 1)];
}

TFormSpeed::TFormSpeed(Settings &settings, QWidget *parent) : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("FormSpeed"));
    setWindowTitle(texts::displayText(texts::Row::ChoiceOfSpeed));

    auto *prompt = new QLabel(texts::displayText(texts::Row::SelectFlightSpeed), this);
    prompt->setObjectName(QStringLiteral("Label0"));
    prompt->setWordWrap(true);

    m_trackBar = new QSlider(Qt::Horizontal, this);
    m_trackBar->setObjectName(QStringLiteral("TrackBar1"));
    m_trackBar->setRange(MinFlightSpeed, MaxFlightSpeed);
    m_trackBar->setPageStep(1);
    m_trackBar->setTickPosition(QSlider::TicksBelow);
    m_trackBar->setTickInterval(1);
    // The value is set before valueChanged is connected, so opening the dialog neither writes the
    // settings nor emits speedChanged.
    m_trackBar->setValue(std::clamp(settings.flightSpeed, MinFlightSpeed, MaxFlightSpeed));

    auto *marks = new SpeedMarks(m_trackBar);

    auto *flight = new FlightStrip(this);
    m_timer = new QTimer(this);
    // The interval is set now, but the timer only runs between showEvent and hideEvent.
    m_timer->setInterval(speedAnimationInterval(m_trackBar->value()));
    connect(m_timer, &QTimer::timeout, flight, &FlightStrip::step);

    // Each move writes through the reference into the caller's Settings and retimes the flight at
    // once.
    connect(m_trackBar, &QSlider::valueChanged, this, [this](int speed) {
        m_settings.flightSpeed = speed;
        m_timer->setInterval(speedAnimationInterval(speed));
        emit speedChanged(speed);
    });

    auto *buttons = widgets::okButtonRow(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(8);
    layout->addWidget(prompt);
    layout->addWidget(m_trackBar);
    layout->addWidget(marks);
    layout->addWidget(flight);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    setMinimumWidth(300);
}

int TFormSpeed::animationInterval() const
{
    // This follows the bar, because every value change resets the interval.
    return m_timer->interval();
}

void TFormSpeed::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_timer->start();
}

void TFormSpeed::hideEvent(QHideEvent *event)
{
    // Stopping on hide keeps the strip from stepping while nobody can see it.
    m_timer->stop();
    QDialog::hideEvent(event);
}

} // namespace moravel::records
