// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "records/endgamedialog.h"

#include "records/evaluation.h"
#include "texts/rows.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace moravel::records {
namespace {

// Picture sizes in pixels; FrameInterval is the timer period in milliseconds.
constexpr int MedalSize = 110;
constexpr int AnimationSize = 96;
constexpr int EmblemSize = 64;
constexpr int FrameInterval = 80;

// Paints the place picture, scaled to the medal's size, over the GMedal picture.
QPixmap medalPicture(const QString &placePicture)
{
    QPixmap medal = widgets::dialogPicture(QStringLiteral("GMedal"), QSize(MedalSize, MedalSize));
    QPainter p(&medal);
    p.drawPixmap(0, 0, widgets::dialogPicture(placePicture, medal.size()));
    return medal;
}

} // namespace

// The headline comes first, then one line per row. Row 58 gets the score appended, plus " ; " and
// the place when showPlace is set. The title row and the closing row are appended only when they
// are nonzero. Example: score 1234 at place 3 gives row 58's text followed by "1234 ; ", the Place
// text and "3".
QStringList verdictTexts(const EndOfCycleView &view)
{
    QStringList out{texts::displayText(view.headline)};
    for (const int row : view.lines) {
        QString line = texts::displayText(row);
        if (row == 58) {
            line += QString::number(view.score);
            if (view.showPlace) {
                line += QStringLiteral(" ; ") + texts::displayText(texts::Row::Place) +
                        QString::number(view.place);
            }
        }
        out.append(line);
    }
    if (view.titleText != 0) {
        out.append(texts::displayText(view.titleText));
    }
    if (view.closingText != 0) {
        out.append(texts::displayText(view.closingText));
    }
    return out;
}

QString awardText(int award)
{
    // Zero or negative awards give no text, matching the award > 0 test in the constructor.
    if (award <= 0) {
        return {};
    }
    return texts::displayText(texts::Row::YouGet) + QLatin1Char(' ') + QString::number(award) +
           QLatin1Char(' ') + texts::displayText(texts::Row::Kyxs) + QStringLiteral("!!!");
}

TFormEndGame::TFormEndGame(const EndOfCycleView &view, bool animations, QWidget *parent)
    : QDialog(parent), m_view(std::make_unique<EndOfCycleView>(view)), m_animations(animations)
{
    setObjectName(QStringLiteral("FormEndGame"));
    setWindowTitle(texts::displayText(texts::Row::GameCompleted));
    // Places 1..10 get the red headline; any other place, including 0, gets the blue-grey one.
    const bool good = view.place >= 1 && view.place <= 10;

    const QStringList verdict = verdictTexts(view);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addStretch();
    for (int i = 0; i < verdict.size(); ++i) {
        auto *label = new QLabel(verdict[i], this);
        label->setObjectName(QStringLiteral("Verdict%1").arg(i));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        // Label 0 is the headline. The last label gets the green style whenever titleText is
        // nonzero. All other labels use the plain style.
        if (i == 0) {
            label->setFont(widgets::scaledFont(font(), 1.8, true));
            label->setStyleSheet(good ? QStringLiteral("color: #C00000")
                                      : QStringLiteral("color: #404080"));
        } else if (i == verdict.size() - 1 && view.titleText != 0) {
            label->setFont(widgets::scaledFont(font(), 1.15, true));
            label->setStyleSheet(QStringLiteral("color: #006000"));
        } else {
            label->setFont(widgets::scaledFont(font(), 1.1));
            label->setStyleSheet(QStringLiteral("color: #000080"));
        }
        texts->addWidget(label);
    }
    if (view.award > 0) {
        auto *award = new QLabel(awardText(view.award), this);
        award->setObjectName(QStringLiteral("Award"));
        award->setFont(widgets::scaledFont(font(), 1.3, true));
        award->setAlignment(Qt::AlignCenter);
        award->setStyleSheet(QStringLiteral("color: #A06000"));
        auto *coins = new QHBoxLayout;
        for (const char *name : {"GKyxs128", "GKyxsT128"}) {
            auto *coin = new QLabel(this);
            coin->setPixmap(widgets::dialogPicture(QLatin1String(name), QSize(40, 40)));
            coins->addWidget(coin);
        }
        coins->addWidget(award, 1);
        texts->addLayout(coins);
    }
    texts->addStretch();

    auto *medal = new QLabel(this);
    medal->setObjectName(QStringLiteral("Medal"));
    medal->setFixedSize(MedalSize, MedalSize);
    // Without a medal the label is hidden, so it takes no room in the picture column.
    if (view.medal) {
        medal->setPixmap(medalPicture(view.placePicture));
    } else {
        medal->hide();
    }

    m_animation = new QLabel(this);
    m_animation->setObjectName(QStringLiteral("Animation"));
    m_animation->setFixedSize(AnimationSize, AnimationSize);
    m_animation->setAlignment(Qt::AlignCenter);
    auto *emblem = new QLabel(this);
    emblem->setObjectName(QStringLiteral("Emblem"));
    emblem->setPixmap(widgets::dialogPicture(view.clubEmblem, QSize(EmblemSize, EmblemSize)));
    emblem->setFixedSize(EmblemSize, EmblemSize);

    auto *pictures = new QVBoxLayout;
    pictures->setSpacing(8);
    pictures->addWidget(m_animation, 0, Qt::AlignHCenter);
    pictures->addWidget(medal, 0, Qt::AlignHCenter);
    pictures->addStretch();
    pictures->addWidget(emblem, 0, Qt::AlignHCenter);

    auto *body = new QHBoxLayout;
    body->setSpacing(16);
    body->addLayout(texts, 1);
    body->addLayout(pictures);

    auto *buttons = widgets::okButtonRow(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(12);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    setMinimumSize(480, 320);

    // The timer is created stopped and only showEvent starts it. Without animations the dialog
    // shows view.stillFrame and never advances.
    m_timer = new QTimer(this);
    m_timer->setInterval(FrameInterval);
    connect(m_timer, &QTimer::timeout, this, &TFormEndGame::nextFrame);
    showFrame(animations ? 1 : view.stillFrame);
}

// Defined here, where EndOfCycleView is a complete type, because the unique_ptr member needs that
// to delete it.
TFormEndGame::~TFormEndGame() = default;

// Read from the copy of the view taken at construction.
QString TFormEndGame::sound() const
{
    return m_view->sound;
}

void TFormEndGame::showFrame(int frame)
{
    m_frame = frame;
    // The stand-in grows with the frame number; the real animation replaces it.
    const int side = AnimationSize / 2 + AnimationSize * frame / (2 * AnimationFrames);
    m_animation->setPixmap(widgets::dialogPicture(m_view->animation, QSize(side, side)));
}

void TFormEndGame::nextFrame()
{
    // The frame counts up to AnimationFrames. It then wraps to 1 when the view repeats, otherwise
    // the timer stops and the last frame stays on screen.
    if (m_frame < AnimationFrames) {
        showFrame(m_frame + 1);
    } else if (m_view->animationRepeats) {
        showFrame(1);
    } else {
        m_timer->stop();
    }
}

void TFormEndGame::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The timer runs only while the dialog is shown. Showing it again resumes from the current
    // m_frame rather than from frame 1.
    if (m_animations) {
        m_timer->start();
    }
}

void TFormEndGame::hideEvent(QHideEvent *event)
{
    // Stopped before the base class handles the hide, so no frame is painted into a hidden dialog.
    m_timer->stop();
    QDialog::hideEvent(event);
}

} // namespace moravel::records
