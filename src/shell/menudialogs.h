// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/card.h"
#include "records/clubfile.h"
#include "records/evaluation.h"
#include "records/gamecount.h"
#include "records/programfolder.h"
#include "records/settings.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The dialogs and the sound output the main window opens, behind plain calls:
// their headers use Qt's keywords, which the table's engine headers cannot have.
namespace moravel::table {

namespace dialogs {

std::optional<records::PlayerRecord> welcome(QWidget *parent, const records::ClubFile &club,
                                             records::Settings &settings, int source);

struct Renamed {
    int source = 6;
    records::PlayerRecord player;
};
std::optional<Renamed> rename(QWidget *parent, records::ClubFile &club, records::Settings &settings,
                              int source, const records::PlayerRecord &current);

void gameCount(QWidget *parent, const records::TCount &count, const QString &playerName);
// Changes settings.flightSpeed while the bar moves; `changed` follows each move.
void flightSpeed(QWidget *parent, records::Settings &settings,
                 const std::function<void(int)> &changed);
void endOfCycle(QWidget *parent, const records::EndOfCycleView &view, bool animations,
                const std::function<void(const QString &)> &playSound);
void topTen(QWidget *parent, const records::ClubFile &club, records::ClubKind kind);
void history(QWidget *parent, const QString &historyFolder);

// What an options change asks of the window; the settings given are the new ones.
enum class OptionsChange {
    Language,
    WindowSize,
    Club,
    Sound,
    Music,
    Cursors,
    Buttons,
    Speed,
    Redraw, // faces, backs, background, fonts, designs
    Game,   // flying cards, "Leading shows all trumps"
    Radio,  // the radio station list's source
    Other,
};
struct OptionsHooks {
    std::function<void(const records::Settings &, OptionsChange)> changed;
    std::function<void(const QString &)> sound;
    std::function<void(int)> help;
};
// The options dialog over a copy of `settings`; the settings as it left them.
records::Settings options(QWidget *parent, const records::Settings &settings,
                          const records::ProgramFolder &folder, const OptionsHooks &hooks);

// The owner-drawn buttons under `root` take the "Nata" look or drop it.
void setButtonsNata(QWidget *root, bool on);

} // namespace dialogs

// The table's sound and voice hooks over the resource packs' player.
class SoundBridge {
public:
    SoundBridge();
    ~SoundBridge();
    SoundBridge(const SoundBridge &) = delete;
    SoundBridge &operator=(const SoundBridge &) = delete;

    void setSoundOn(bool on) { m_soundOn = on; }
    bool soundOn() const { return m_soundOn; }
    // `finished` runs exactly once: at once when nothing plays or the clip is not
    // waited for, else when the clip ends (or another clip replaces it).
    void play(const QString &name, bool toEnd, std::function<void()> finished);
    void speak(Card card, const QString &voiceLanguage);
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_soundOn = true;
};

} // namespace moravel::table
