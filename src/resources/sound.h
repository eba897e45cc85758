// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QSoundEffect;

// moc cannot parse the C++20 library headers that card.h pulls in.
namespace moravel {
class Card;
}

namespace moravel::resources {

class ResourceStore;

// Plays the program's wave sounds ("WHodsDo", "STimerA", ...) and the spoken
// card names. With no audio output the game stays silent: every call returns
// false and nothing is started.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(const ResourceStore &store, QObject *parent = nullptr);
    ~SoundPlayer() override;

    // Plays the named sound when sound is on. Without wait, a sound still
    // playing is replaced. With wait, finished() is emitted when this sound
    // ends, so a presentation queue can hold its next step until then (it
    // never blocks). Returns whether the sound was started; no finished()
    // follows a false return.
    bool play(const QString &name, bool wait, bool soundOn);
    // Speaks a card in the voice language ("Eng", "Rus", ...); nothing is
    // spoken without the voice pack.
    bool speakCard(Card card, const QString &voiceLanguage, bool soundOn);

    bool audioAvailable() const;
    bool voicesAvailable() const;
    void stop();

signals:
    void finished(const QString &name);

private:
    QSoundEffect *effect(const QString &url);
    bool start(const QString &url, const QString &name, bool wait);

    const ResourceStore &m_store;
    QHash<QString, QSoundEffect *> m_effects;
    QSoundEffect *m_current = nullptr;
    QString m_voicePack; // registered for the player's life once a card is spoken
    bool m_voiceTried = false;
};

} // namespace moravel::resources
