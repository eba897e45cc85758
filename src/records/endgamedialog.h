// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class QLabel;
class QTimer;

namespace moravel::records {

struct EndOfCycleView;

// The verdict's texts in the order the dialog shows them, the headline first; the
// award line is not among them.
QStringList verdictTexts(const EndOfCycleView &view);
// "You get 25 Kyxs!!!"; empty without an award.
QString awardText(int award);

// The end-of-cycle dialog. The caller plays sound() as it opens it.
class TFormEndGame : public QDialog {
    Q_OBJECT

public:
    // `animations` is the animated-pictures preference; without it the picture
    // stands still on the verdict's still frame.
    TFormEndGame(const EndOfCycleView &view, bool animations, QWidget *parent = nullptr);

    ~TFormEndGame() override;

    QString sound() const;
    const EndOfCycleView &view() const { return *m_view; }
    int animationFrame() const { return m_frame; }

    static constexpr int AnimationFrames = 30;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showFrame(int frame);
    void nextFrame();

    std::unique_ptr<EndOfCycleView> m_view;
    bool m_animations = true;
    int m_frame = 1;
    QLabel *m_animation = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace moravel::records
