// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/sound.h"

#include "core/card.h"
#include "resources/store.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QResource>
#include <QSoundEffect>
#include <QUrl>

namespace moravel::resources {

// Both calls are made only for their side effect, which registers the built-in resources. After
// that, "qrc:/builtin/..." URLs resolve before any picture has been loaded. The results are
// discarded.
SoundPlayer::SoundPlayer(const ResourceStore &store, QObject *parent)
    : QObject(parent), m_store(store)
{
    // The store registers the built-in resources on first use.
    (void)m_store.available(Pack::Builtin);
    (void)m_store.data(QStringLiteral("STimerA"));
}

SoundPlayer::~SoundPlayer()
{
    // Playback is stopped before the cached effects are deleted.
    stop();
    qDeleteAll(m_effects);
    if (!m_voicePack.isEmpty()) {
        // This undoes the single registration made in speakCard. A voice pack that was never
        // registered leaves this path empty.
        QResource::unregisterResource(m_voicePack);
    }
}

bool SoundPlayer::audioAvailable() const
{
    // A null default device means there is no audio output. Every start path checks this first.
    return !QMediaDevices::defaultAudioOutput().isNull();
}

bool SoundPlayer::voicesAvailable() const
{
    return m_store.available(Pack::CVoice3);
}

QSoundEffect *SoundPlayer::effect(const QString &url)
{
    // Effects are cached by URL and parented to the player. Each clip is loaded once and reused on
    // later calls.
    auto it = m_effects.find(url);
    if (it != m_effects.end()) {
        return it.value();
    }
    auto *e = new QSoundEffect(this);
    e->setSource(QUrl(url));
    m_effects.insert(url, e);
    return e;
}

bool SoundPlayer::start(const QString &url, const QString &name, bool wait)
{
    if (!audioAvailable()) {
        return false;
    }
    if (m_current && m_current->isPlaying()) {
        m_current->stop(); // a new sound replaces the one still playing
    }
    QSoundEffect *e = effect(url);
    // A clip whose source failed stays cached in its Error state, so later calls for it return
    // false straight away.
    if (e->status() == QSoundEffect::Error) {
        return false;
    }
    // Without this, replaying a waited clip would keep the old handlers and emit finished more
    // than once.
    disconnect(e, nullptr, this, nullptr); // an earlier wait on this clip is over
    if (wait) {
        // The handler fires on the change to not playing. That also happens when a newer sound
        // stops this clip. The handler then disconnects itself, so each wait yields one finished.
        connect(e, &QSoundEffect::playingChanged, this, [this, e, name] {
            if (!e->isPlaying()) {
                disconnect(e, &QSoundEffect::playingChanged, this, nullptr);
                emit finished(name);
            }
        });
        // A clip that fails while loading would otherwise never report its end.
        connect(e, &QSoundEffect::statusChanged, this, [this, e, name] {
            if (e->status() == QSoundEffect::Error) {
                disconnect(e, nullptr, this, nullptr);
                emit finished(name);
            }
        });
    }
    m_current = e;
    e->play();
    return true;
}

bool SoundPlayer::play(const QString &name, bool wait, bool soundOn)
{
    if (!soundOn || name.isEmpty()) {
        return false;
    }
    // packRoot gives ":/builtin/", so the URL becomes, for example, "qrc:/builtin/STimerA".
    return start(QStringLiteral("qrc") + packRoot(Pack::Builtin) + name, name, wait);
}

bool SoundPlayer::speakCard(Card card, const QString &voiceLanguage, bool soundOn)
{
    if (!soundOn || card.isEmpty() || !audioAvailable()) {
        return false;
    }
    // The voice pack is located and registered only once, on the first spoken card. If that
    // attempt fails, it is never retried.
    if (!m_voiceTried) {
        m_voiceTried = true;
        const QString path = m_store.locate(Pack::CVoice3);
        if (!path.isEmpty() && QResource::registerResource(path)) {
            m_voicePack = path;
        }
    }
    if (m_voicePack.isEmpty()) {
        return false;
    }
    const QString name = voiceClipName(card, voiceLanguage);
    // Spoken names never wait, so no finished signal follows them.
    return start(QStringLiteral("qrc") + packRoot(Pack::CVoice3) + name, name, false);
}

void SoundPlayer::stop()
{
    if (m_current) {
        m_current->stop();
    }
}

} // namespace moravel::resources
