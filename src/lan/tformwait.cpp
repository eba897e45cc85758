// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/tformwait.h"

#include "texts/rows.h"
#include "texts/texts.h"
#include "widgets/dialogkit.h"
#include "widgets/kyxcardsbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace moravel::lan {

// A ring of dots that turns while the dialog waits.
class WaitAnimation : public QWidget {
public:
    // Every 100 ms the step moves one dot on, wrapping after the tenth, and the widget repaints.
    explicit WaitAnimation(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
    {
        setObjectName(QStringLiteral("RxGIFAnimator1"));
        setFixedSize(48, 48);
        m_timer->setInterval(100);
        connect(m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % Dots;
            update();
        });
    }
    void start() { m_timer->start(); }
    void stop() { m_timer->stop(); }
    bool running() const { return m_timer->isActive(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < Dots; ++i) {
            // The dot at the current step has age 0 and the ones behind it grow older: with m_step
            // 3, dot 3 gets alpha 255, dot 2 gets 235 and dot 4, the oldest at age 9, gets 75.
            const int age = (m_step - i + Dots) % Dots;
            QColor colour(0, 0, 128);
            colour.setAlpha(255 - age * 200 / Dots);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.save();
            p.rotate(360.0 * i / Dots);
            p.drawEllipse(QPointF(0, -17), 4, 4);
            p.restore();
        }
    }

private:
    static constexpr int Dots = 10;
    QTimer *m_timer;
    int m_step = 0;
};

namespace {

QString disconnectText()
{
    return texts::displayText(DisconnectTextRows[0]) + u' ' +
           texts::displayText(DisconnectTextRows[1]);
}

} // namespace

TFormWait::TFormWait(LanSession &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("FormWait"));
    setWindowTitle(texts::displayText(texts::Row::PleaseWait));
    setModal(true);

    // Label 0 is the bold caption; labels 1 to 3 announce the second, third and fourth players and
    // keep their space while hidden, so the dialog does not resize as joiners arrive.
    for (int n = 0; n < 4; ++n) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label%1").arg(n + 1));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(n == 0 ? QStringLiteral("color: #000080; font-weight: bold")
                                    : QStringLiteral("color: #006000"));
        m_labels[static_cast<size_t>(n)] = label;
    }
    m_labels[1]->setText(texts::displayText(texts::Row::SecondPlayerConnected));
    m_labels[2]->setText(texts::displayText(texts::Row::ThirdPlayerConnected));
    m_labels[3]->setText(texts::displayText(texts::Row::FourthPlayerConnected));
    for (int n = 1; n < 4; ++n) {
        QSizePolicy policy = m_labels[static_cast<size_t>(n)]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        m_labels[static_cast<size_t>(n)]->setSizePolicy(policy);
    }

    m_animation = new WaitAnimation(this);
    m_ok = widgets::okButton(this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_cancel = widgets::cancelButton(this);
    // Which of the two is available tells the host whether it can start.
    m_ok->setGrayDis(true);
    m_cancel->setGrayDis(true);
    connect(m_ok, &QPushButton::clicked, this, &TFormWait::start);
    connect(m_cancel, &QPushButton::clicked, this, &TFormWait::reject);

    auto *buttons = widgets::centredButtonRow({m_ok, m_cancel});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(6);
    layout->addWidget(m_labels[0]);
    layout->addWidget(m_animation, 0, Qt::AlignHCenter);
    for (int n = 1; n < 4; ++n) {
        layout->addWidget(m_labels[static_cast<size_t>(n)]);
    }
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TFormWait::tick);
    connect(&m_session, &LanSession::joinerAccepted, this, &TFormWait::joinerAccepted);
    // A joiner's dialog closes as soon as the host accepts it; a host only closes through start().
    connect(&m_session, &LanSession::accepted, this, [this] {
        if (!m_hosting) {
            finish(true);
        }
    });
    // Only a flag: the next tick shows the no-game text.
    connect(&m_session, &LanSession::noGame, this, [this] { m_noGame = true; });
    connect(&m_session, &LanSession::failed, this,
            [this](LanFailure failure) { sessionFailed(failure); });
}

void TFormWait::startHosting()
{
    begin(true, 395);
}

void TFormWait::startJoining()
{
    // A host that does not answer at once is taken for no game; its acceptance
    // still closes the dialog whenever it comes.
    begin(false, 396);
}

// The joiner labels are hidden again, Ok is off until a game can start, and Cancel is on.
void TFormWait::begin(bool hosting, int captionRow)
{
    m_hosting = hosting;
    m_noGame = !hosting;
    m_success = false;
    m_labels[0]->setText(texts::displayText(captionRow));
    for (int n = 1; n < 4; ++n) {
        m_labels[static_cast<size_t>(n)]->hide();
    }
    m_ok->setEnabled(false);
    m_cancel->setEnabled(true);
    m_timer->start();
    m_animation->start();
}

void TFormWait::setTickInterval(int ms)
{
    m_timer->setInterval(ms);
}

void TFormWait::tick()
{
    // Each tick does nothing unless the flag is set, in which case it puts the no-game text in the
    // caption.
    if (m_noGame) {
        m_labels[0]->setText(texts::displayText(NoGameText));
    }
}

void TFormWait::joinerAccepted(int joinerCount)
{
    // joinerCount counts from 0: 0 shows label 1 and allows a start (one joiner), 1 shows label 2
    // and blocks it (two joiners), 2 shows label 3 and allows it again (three joiners). Any other
    // value, or a call while joining, changes nothing.
    if (!m_hosting || joinerCount < 0 || joinerCount > 2) {
        return;
    }
    m_labels[static_cast<size_t>(joinerCount + 1)]->show();
    // One or three joiners make a game; two do not, and with one or three the
    // others are already committed, so the host may no longer back out.
    const bool startable = joinerCount != 1;
    m_ok->setEnabled(startable);
    m_cancel->setEnabled(!startable);
    if (startable) {
        m_ok->setFocus();
    }
}

void TFormWait::sessionFailed(LanFailure failure)
{
    // A failure while the dialog is neither shown nor ticking is not shown here.
    if (!isVisible() && !m_timer->isActive()) {
        return;
    }
    if (failure == LanFailure::ListenFailed) {
        return;
    }
    // A joiner that left while the host waited: the game cannot start, and the
    // only way on is back to the welcome dialog.
    m_noGame = false;
    m_labels[0]->setText(disconnectText());
    m_ok->setEnabled(false);
    m_cancel->setEnabled(true);
    m_cancel->setFocus();
}

void TFormWait::start()
{
    // The session gets the last word: an enabled Ok still does nothing unless canStart() agrees.
    if (!m_hosting || !m_ok->isEnabled() || !m_session.canStart()) {
        return;
    }
    finish(true);
}

void TFormWait::reject()
{
    // After a success, or while Cancel is disabled, nothing happens; otherwise the session is
    // cancelled before the dialog closes.
    if (m_success || !m_cancel->isEnabled()) {
        return;
    }
    m_session.cancel();
    finish(false);
}

void TFormWait::finish(bool success)
{
    // Both timers stop, so no tick or animation step runs after the dialog has closed.
    m_success = success;
    m_timer->stop();
    m_animation->stop();
    if (success) {
        QDialog::accept();
    } else {
        QDialog::reject();
    }
}

void TFormWait::paintEvent(QPaintEvent *event)
{
    // The background picture is rebuilt only when the size changes, not on every paint.
    if (m_background.size() != size()) {
        m_background = widgets::dialogPicture(QStringLiteral("GFormWait"), size());
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_background);
    QDialog::paintEvent(event);
}

} // namespace moravel::lan
