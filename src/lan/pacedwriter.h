// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <deque>

class QIODevice;

namespace moravel::lan {

// The sending side of one connection. A chat line carries no length, so its
// receiver takes it as running to the end of what it has buffered; to keep the
// next message out of that buffer the writer stays quiet for a short gap after
// every chat line and holds what comes meanwhile, in order. Nothing ever sleeps:
// the gap is a timer.
class PacedWriter : public QObject {
    Q_OBJECT
public:
    // Longer than a delayed acknowledgement (up to 200 ms on some stacks, which may
    // hold a small segment and merge it with the next) and than the 200 ms pause
    // after a trick during which a peer may not read; short beside the seconds a
    // person takes between typing a line and playing a card.
    static constexpr int ChatGapMs = 500;

    enum class Kind { Plain, Chat };

    explicit PacedWriter(QIODevice *device, int gapMs = ChatGapMs, QObject *parent = nullptr);

    void send(const QByteArray &bytes, Kind kind = Kind::Plain);
    // Nothing held back and no gap running.
    bool idle() const { return m_queue.empty() && !m_gap.isActive(); }
    // Forgets what is held back (the connection is going away).
    void discard();

signals:
    // Everything held back has been written and no gap is running.
    void drained();

private:
    void flush();
    void write(const QByteArray &bytes, Kind kind);

    QIODevice *m_device;
    std::deque<std::pair<QByteArray, Kind>> m_queue;
    QTimer m_gap;
};

} // namespace moravel::lan
