// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QWidget>

namespace moravel::tournament {

// `ImTimer1` .. `ImTimer4`: one seat's square move clock beside its name plate. It
// draws nothing of its own beneath the face, so the table shows through.
class MoveClockFace : public QWidget {
    Q_OBJECT
public:
    explicit MoveClockFace(int seat, QWidget *parent = nullptr);

    // -1 clears the face.
    void setSeconds(int seconds);
    int seconds() const { return m_seconds; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_seconds = -1;
};

} // namespace moravel::tournament
