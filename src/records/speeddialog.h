// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QDialog>

class QSlider;
class QTimer;

namespace moravel::records {

struct Settings;

inline constexpr int MinFlightSpeed = 1;
inline constexpr int MaxFlightSpeed = 6;

// Pace of the dialog's little flight, in ms per step: 110 at speed 1 down to 25 at 6.
int speedAnimationInterval(int speed);

// The card flight speed dialog. Moving the bar changes the preference at once;
// Ok only closes, so closing without moving it keeps the speed.
class TFormSpeed : public QDialog {
    Q_OBJECT

public:
    explicit TFormSpeed(Settings &settings, QWidget *parent = nullptr);

    QSlider *trackBar() const { return m_trackBar; }
    int animationInterval() const;

signals:
    void speedChanged(int speed);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Settings &m_settings;
    QSlider *m_trackBar = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace moravel::records
