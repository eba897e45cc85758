// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers

#include "shell/menudialogs.h"

#include "history/historydialog.h"
#include "history/historyfolder.h"
#include "online/passportdialog.h"
#include "records/countdialog.h"
#include "records/endgamedialog.h"
#include "records/optionsdialog.h"
#include "records/passworddialog.h"
#include "records/speeddialog.h"
#include "records/toptendialog.h"
#include "resources/sound.h"
#include "resources/store.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

namespace moravel::table {

namespace dialogs {

std::optional<records::PlayerRecord> welcome(QWidget *parent, const records::ClubFile &club,
                                             records::Settings &settings, int source)
{
    return records::welcomePlayer(parent, club, settings, source);
}

std::optional<Renamed> rename(QWidget *parent, records::ClubFile &club, records::Settings &settings,
                              int source, const records::PlayerRecord &current)
{
    const auto renamed = records::renamePlayer(parent, club, settings, source, current);
    if (!renamed) {
        return std::nullopt;
    }
    return Renamed{renamed->source, renamed->player};
}

void gameCount(QWidget *parent, const records::TCount &count, const QString &playerName)
{
    records::TFormCount dialog(count, playerName, parent);
    dialog.exec();
}

// The lambda holds `changed` by reference. That reference stays valid only because exec() runs the
// dialog to its end before this function returns. Using `dialog` as the connection's context drops
// the connection along with the dialog. An empty `changed` is skipped on every move.
void flightSpeed(QWidget *parent, records::Settings &settings,
                 const std::function<void(int)> &changed)
{
    records::TFormSpeed dialog(settings, parent);
    QObject::connect(&dialog, &records::TFormSpeed::speedChanged, &dialog, [&changed](int speed) {
        if (changed) {
            changed(speed);
        }
    });
    dialog.exec();
}

void endOfCycle(QWidget *parent, const records::EndOfCycleView &view, bool animations,
                const std::function<void(const QString &)> &playSound)
{
    records::TFormEndGame dialog(view, animations, parent);
    // The sound is asked of the dialog once it is built from `view`, and it is played before
    // exec() so that it starts as the dialog appears. An empty `playSound` plays nothing.
    if (playSound) {
        playSound(dialog.sound());
    }
    dialog.exec();
}

void topTen(QWidget *parent, const records::ClubFile &club, records::ClubKind kind)
{
    records::showTopTen(parent, club, kind);
}

void history(QWidget *parent, const QString &historyFolder)
{
    // The folder lives on this frame, so it outlasts the modal dialog built over it.
    const history::HistoryFolder folder(historyFolder);
    history::TFHistory dialog(folder, parent);
    dialog.exec();
}

namespace {

// Maps each options-dialog effect to the coarser change the window acts on. Multiplayer becomes
// Club. The six look-related effects become Redraw. FlyingCards and LeadShowsTrumps become Game.
// Any effect not listed falls to Other.
OptionsChange changeOf(records::TFormOptions::Effect effect)
{
    using Effect = records::TFormOptions::Effect;
    switch (effect) {
    case Effect::Language:
        return OptionsChange::Language;
    case Effect::WindowSize:
        return OptionsChange::WindowSize;
    case Effect::Multiplayer:
        return OptionsChange::Club;
    case Effect::Sound:
        return OptionsChange::Sound;
    case Effect::Music:
        return OptionsChange::Music;
    case Effect::Cursors:
        return OptionsChange::Cursors;
    case Effect::Buttons:
        return OptionsChange::Buttons;
    case Effect::Speed:
        return OptionsChange::Speed;
    case Effect::FaceSet:
    case Effect::Backs:
    case Effect::Background:
    case Effect::Fonts:
    case Effect::MenuDesign:
    case Effect::TableDesign:
        return OptionsChange::Redraw;
    case Effect::FlyingCards:
    case Effect::LeadShowsTrumps:
        return OptionsChange::Game;
    case Effect::RadioSource:
        return OptionsChange::Radio;
    default:
        return OptionsChange::Other;
    }
}

} // namespace

// The dialog works on its own settings, seeded from `settings`. Whatever they hold when exec()
// returns is handed back; exec()'s result is not consulted. Each lambda captures `dialog` and
// `hooks` by reference, which holds only while exec() is running.
records::Settings options(QWidget *parent, const records::Settings &settings,
                          const records::ProgramFolder &folder, const OptionsHooks &hooks)
{
    records::TFormOptions dialog(settings, records::OptionsEnvironment::forProgramFolder(folder),
                                 parent);
    QObject::connect(&dialog, &records::TFormOptions::changed, &dialog,
                     [&dialog, &hooks](records::TFormOptions::Effect effect) {
                         // The hook receives the dialog's settings as they stand at this change,
                         // not the ones passed in, together with the mapped change.
                         if (hooks.changed) {
                             hooks.changed(dialog.settings(), changeOf(effect));
                         }
                     });
    QObject::connect(&dialog, &records::TFormOptions::speedRequested, &dialog, [&dialog] {
        // The speed dialog edits a copy. Only its flightSpeed is written back into the options
        // dialog; nothing else it might change reaches the options.
        records::Settings copy = dialog.settings();
        records::TFormSpeed speed(copy, &dialog);
        speed.exec();
        dialog.setFlightSpeed(copy.flightSpeed);
    });
    QObject::connect(&dialog, &records::TFormOptions::passportRequested, &dialog, [&dialog] {
        const records::Settings &s = dialog.settings();
        // The server-info dialog starts from the current nickname, city, country and gender.
        // Whatever passport it holds after exec() is copied back, however it was closed.
        online::TFormServerInfo passport({s.nickname, s.city, s.country, s.gender}, &dialog);
        passport.exec();
        const online::Passport &p = passport.passport();
        dialog.setPassport(p.name, p.country, p.city, p.sex);
    });
    QObject::connect(&dialog, &records::TFormOptions::soundRequested, &dialog,
                     [&hooks](const QString &name) {
                         if (hooks.sound) {
                             hooks.sound(name);
                         }
                     });
    QObject::connect(&dialog, &records::TFormOptions::messageRequested, &dialog,
                     [&dialog](const QString &text) {
                         // Parenting the box to the options dialog keeps it over that dialog
                         // rather than over the main window.
                         QMessageBox::information(&dialog, QStringLiteral("Moravel"), text);
                     });
    QObject::connect(&dialog, &records::TFormOptions::helpRequested, &dialog, [&hooks](int topic) {
        if (hooks.help) {
            hooks.help(topic);
        }
    });
    dialog.exec();
    return dialog.settings();
}

void setButtonsNata(QWidget *root, bool on)
{
    // findChildren searches the whole subtree. indexOfProperty finds only properties declared in
    // the button's meta-object, so buttons without a declared "Nata" get no dynamic property
    // added.
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->metaObject()->indexOfProperty("Nata") >= 0) {
            button->setProperty("Nata", on);
        }
    }
}

} // namespace dialogs

// Holds at most one waiting completion callback (`pending`) and the name of the clip it waits for.
// The single-shot guard releases the callback if no finished signal comes.
struct SoundBridge::Impl {
    resources::ResourceStore store;
    // `player` is declared after `store`, so `store` is already constructed when `player` is
    // initialised from it.
    resources::SoundPlayer player{store};
    std::function<void()> pending;
    QString pendingName;
    QTimer guard; // a clip whose end never arrives must not hold the table forever

    void release()
    {
        guard.stop();
        // `pending` is emptied before the call. A callback that calls play() or release() again
        // therefore sees no pending callback and is never run twice.
        if (auto done = std::exchange(pending, {})) {
            done();
        }
    }
};

// Both connections use `player` as their context and capture the raw Impl pointer. They end when
// the Impl that owns `player` is destroyed.
SoundBridge::SoundBridge() : m_impl(std::make_unique<Impl>())
{
    Impl *impl = m_impl.get();
    impl->guard.setSingleShot(true);
    impl->guard.setInterval(15000);
    QObject::connect(&impl->guard, &QTimer::timeout, &impl->player, [impl] { impl->release(); });
    QObject::connect(&impl->player, &resources::SoundPlayer::finished, &impl->player,
                     [impl](const QString &name) {
                         // A finished signal for any other clip is ignored. For example, a short
                         // clip "B" played without waiting cannot release the callback waiting on
                         // clip "A".
                         if (name == impl->pendingName) {
                             impl->release();
                         }
                     });
}

SoundBridge::~SoundBridge() = default;

void SoundBridge::play(const QString &name, bool toEnd, std::function<void()> finished)
{
    // A clip that replaces a waited-for one ends that wait; the earlier caller is
    // told last, so whatever it starts next finds this clip's wait in place.
    auto earlier = std::exchange(m_impl->pending, {});
    m_impl->guard.stop();
    // Only a clip that started and was asked to play to its end parks `finished` and arms the
    // guard. In every other case, for example when player.play returns false, `finished` runs
    // before play() returns.
    const bool started = m_impl->player.play(name, toEnd, m_soundOn);
    std::function<void()> now;
    if (started && toEnd) {
        m_impl->pending = std::move(finished);
        m_impl->pendingName = name;
        // Each waited-for clip restarts the guard, so it always gets the full 15000 ms.
        m_impl->guard.start();
    } else {
        now = std::move(finished);
    }
    if (earlier) {
        earlier();
    }
    if (now) {
        now();
    }
}

// Card speech goes straight to the player with the current sound switch. It never touches the
// pending callback or the guard.
void SoundBridge::speak(Card card, const QString &voiceLanguage)
{
    m_impl->player.speakCard(card, voiceLanguage, m_soundOn);
}

void SoundBridge::stop()
{
    m_impl->player.stop();
    // After the player stops, any waiting caller gets its callback at once instead of waiting for
    // a finished signal or for the guard.
    m_impl->release();
}

} // namespace moravel::table
