// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "extras/radiocorner.h"

#include "extras/musicplayer.h"
#include "extras/radio.h"
#include "extras/radiowindow.h"
#include "resources/store.h"
#include "texts/rows.h"
#include "texts/texts.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

namespace moravel::extras {

namespace {

// The button lefts are 65 apart, so the 61-pixel buttons keep a 4-pixel gap: 10..70, 75..135,
// 140..200.
constexpr QSize SymbolSize{220, 125};
constexpr int ButtonSide = 61;
constexpr int ButtonLefts[3] = {10, 75, 140};

QPixmap builtinPicture(const resources::ResourceStore &store, const QString &name)
{
    // A new pixmap is converted from the store's image on every call, and each paint makes several
    // calls.
    return QPixmap::fromImage(store.picture(name).image);
}

} // namespace

RadioSymbol::RadioSymbol(const Radio &radio, const resources::ResourceStore &store, QWidget *parent)
    : QWidget(parent), m_radio(radio), m_store(store)
{
    setObjectName(QStringLiteral("ImRadio"));
    setFixedSize(SymbolSize);
    setCursor(Qt::PointingHandCursor);
}

void RadioSymbol::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The shelf sits at the bottom; the set and then the lamp are drawn over one another at the
    // same point, so the lamp picture overlays the set.
    p.drawPixmap(0, 71, builtinPicture(m_store, QStringLiteral("GPolkaNw")));
    p.drawPixmap(37, 6, builtinPicture(m_store, QStringLiteral("GRadioA")));
    // An unavailable radio shows the grey lamp whatever its state says.
    const char *lamp = !m_radio.available()      ? "GRadioB"
                       : m_radio.state().playing ? "GRadioG"
                                                 : "GRadioR";
    p.drawPixmap(37, 6, builtinPicture(m_store, QLatin1String(lamp)));
}

void RadioSymbol::mousePressEvent(QMouseEvent *event)
{
    // While unavailable, every mouse button gives the missing message. While available, buttons
    // other than left and right do nothing.
    if (!m_radio.available()) {
        Q_EMIT missingClicked();
    } else if (event->button() == Qt::LeftButton) {
        Q_EMIT switchClicked();
    } else if (event->button() == Qt::RightButton) {
        Q_EMIT windowRequested();
    }
}

PlayerButton::PlayerButton(int kind, const MusicPlayer &player,
                           const resources::ResourceStore &store, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_player(player), m_store(store)
{
    static const char *const names[3] = {"MP_Play", "MP_Next", "MP_Volume"};
    // The names are indexed by kind - 1, so the kind has to be 1, 2 or 3.
    setObjectName(QLatin1String(names[kind - 1]));
    setFixedSize(ButtonSide, ButtonSide);
    setCursor(Qt::PointingHandCursor);
}

void PlayerButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pressed button is drawn 1 pixel lower and to the right. The picture is scaled to 60 pixels
    // so that this shift stays inside the 61-pixel widget.
    const int b = m_pressed ? 1 : 0;
    const char *name = m_kind == 2          ? "MP_Next"
                       : m_kind == 3        ? "MP_Volume"
                       : m_player.playing() ? "MP_Pause"
                                            : "MP_Play";
    QPixmap picture = builtinPicture(m_store, QLatin1String(name));
    // Only the width is compared. A 60-pixel-wide picture is used as it is; any other picture is
    // fitted into 60 x 60 with its aspect kept.
    if (!picture.isNull() && picture.width() != ButtonSide - 1) {
        picture = picture.scaled(ButtonSide - 1, ButtonSide - 1, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    }
    p.drawPixmap(b, b, picture);
    if (m_kind == 3) {
        QFont f = font();
        f.setPixelSize(14);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::yellow);
        // The volume number goes in a 16-pixel band starting 23 pixels from the top.
        p.drawText(QRect(b, b + 23, ButtonSide - 1, 16), Qt::AlignHCenter | Qt::AlignVCenter,
                   QString::number(m_player.volume()));
    }
}

void PlayerButton::mousePressEvent(QMouseEvent *)
{
    m_pressed = true;
    update();
}

void PlayerButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    update();
    const QPoint at = event->position().toPoint();
    // A release outside the button cancels the click. x is in button coordinates, 0..60, which is
    // what the volume button's left and right halves are measured in.
    if (rect().contains(at)) {
        Q_EMIT released(at.x());
    }
}

RadioCorner::RadioCorner(Setup setup, QWidget *window, QWidget *menu)
    : m_setup(std::move(setup)), m_window(window)
{
    // The program and parent folders come before the default pack folders; removeDuplicates keeps
    // the first place of a folder that appears twice.
    QStringList folders{m_setup.programFolder, m_setup.parentFolder};
    folders << resources::defaultPackFolders();
    folders.removeDuplicates();
    m_store = std::make_unique<resources::ResourceStore>(folders);
    // The radio and the player have no Qt parent: these unique_ptrs own them.
    m_radio = std::make_unique<Radio>(m_setup.programFolder, m_setup.parentFolder);
    m_player = std::make_unique<MusicPlayer>();

    m_symbol = new RadioSymbol(*m_radio, *m_store, menu);
    m_symbol->hide();
    connect(m_symbol, &RadioSymbol::switchClicked, this, [this] { m_radio->toggle(); });
    connect(m_symbol, &RadioSymbol::windowRequested, this, [this] { openRadioWindow(); });
    connect(m_symbol, &RadioSymbol::missingClicked, this, [this] { showMissing(); });
    connect(m_radio.get(), &Radio::changed, this, [this] {
        m_symbol->update();
        refreshHints();
    });

    for (int k = 1; k <= 3; ++k) {
        auto *b = new PlayerButton(k, *m_player, *m_store, window);
        b->hide();
        m_buttons[static_cast<std::size_t>(k - 1)] = b;
    }
    // Play and next ignore the release position; only the volume button passes it on.
    connect(m_buttons[0], &PlayerButton::released, this, [this](int) { m_player->playOrPause(); });
    connect(m_buttons[1], &PlayerButton::released, this, [this](int) { m_player->next(); });
    connect(m_buttons[2], &PlayerButton::released, this,
            [this](int x) { m_player->volumeClicked(x); });
    connect(m_player.get(), &MusicPlayer::changed, this, [this] {
        for (PlayerButton *b : m_buttons) {
            b->update();
        }
        refreshHints();
    });
    // A ready player lays the buttons out again with the last stored geometry, since their
    // visibility depends on m_player->available().
    connect(m_player.get(), &MusicPlayer::ready, this,
            [this] { layout(m_symbolPlace, m_scale, m_client); });
}

RadioCorner::~RadioCorner()
{
    // The streams are stopped before anything is destroyed.
    m_radio->stream().stop();
    m_player->stream().stop();
    // The widgets paint from the radio, the player and the store, which go with this.
    delete m_symbol;
    for (PlayerButton *b : m_buttons) {
        delete b;
    }
    // After the modeless window has closed and deleted itself, the QPointer holds null and this
    // delete does nothing.
    delete m_openWindow.data();
}

void RadioCorner::start()
{
    // The setup stores where the list comes from as "from disk"; check() takes the opposite, "from
    // server". No callback is passed, so the result shows only through Radio::changed.
    m_radio->check(!m_setup.listFromDisk, m_setup.packPresent, m_setup.server);
    m_player->start(m_setup.server);
}

void RadioCorner::recheck(bool listFromDisk, bool packPresent)
{
    // Only these two fields change; the server stays as given at construction.
    m_setup.listFromDisk = listFromDisk;
    m_setup.packPresent = packPresent;
    m_radio->check(!listFromDisk, packPresent, m_setup.server);
}

void RadioCorner::endIntro()
{
    // Set before the layout, because the player buttons show only once the intro is over.
    m_introOver = true;
    m_radio->resume();
    layout(m_symbolPlace, m_scale, m_client);
}

void RadioCorner::layout(QRect symbol, double s, QSize client)
{
    m_symbolPlace = symbol;
    m_scale = s;
    m_client = client;
    // An empty rectangle hides the symbol; it is only moved when it is shown.
    m_symbol->setVisible(!symbol.isEmpty());
    if (!symbol.isEmpty()) {
        m_symbol->move(symbol.topLeft());
    }
    // For example, at scale 1.25 the buttons stay hidden; at 1.5 they show, but only with an
    // available player and the intro over. They sit 70 pixels above the client bottom: a height of
    // 600 puts them at y 530.
    const bool shown = m_player->available() && s >= 1.5 && m_introOver;
    for (int k = 0; k < 3; ++k) {
        PlayerButton *b = m_buttons[static_cast<std::size_t>(k)];
        b->move(ButtonLefts[k], client.height() - 70);
        b->setVisible(shown);
        if (shown) {
            // Raised so that other children of the window do not cover them.
            b->raise();
        }
    }
}

void RadioCorner::refreshHints()
{
    const QString title = texts::displayText(texts::Row::InternetRadio);
    m_symbol->setToolTip(title + QStringLiteral(": ") + m_radio->state().station);
    // A negative current() means no track, and the play button keeps the hint it had before.
    if (m_player->current() >= 0) {
        const Track &t = m_player->tracks()[m_player->current()];
        m_buttons[0]->setToolTip(t.caption + QStringLiteral("  :  ") + t.name);
    }
}

void RadioCorner::showMissing()
{
    const QString text = Radio::missingMessage();
    // A set message handler takes the place of the message box.
    if (m_message) {
        m_message(text);
        return;
    }
    QMessageBox::information(m_window, texts::displayText(texts::Row::InternetRadio), text);
}

void RadioCorner::openRadioWindow()
{
    if (!m_radio->available()) {
        showMissing();
        return;
    }
    // A modal window on the stack: exec() returns only after it closes.
    TFormRadio window(*m_radio, *m_store, m_window);
    window.exec();
}

QWidget *RadioCorner::openWindowModeless()
{
    if (!m_radio->available()) {
        showMissing();
        return nullptr;
    }
    auto *window = new TFormRadio(*m_radio, *m_store, m_window);
    // The window deletes itself on close, and m_openWindow turns null when it does.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    m_openWindow = window;
    return window;
}

bool RadioCorner::saveRadio() const
{
    // A radio that was not available never read its state: writing the defaults then
    // would lose the stored station after one failed list download.
    return !m_radio->available() || m_radio->save();
}

} // namespace moravel::extras
