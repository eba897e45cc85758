// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QTimer>
#include <QWidget>

namespace moravel::table {

inline constexpr char VersionText[] = "V 5.7f";

// The start-up picture: four cards fanning out under the title and the version
// text. Any key released or a click ends it.
class IntroView : public QWidget {
    Q_OBJECT
public:
    explicit IntroView(QWidget *parent = nullptr);
    int frame() const { return m_frame; }

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRect cardsArea() const;
    QTimer m_timer;
    int m_frame = 0;
    bool m_done = false;
};

} // namespace moravel::table
