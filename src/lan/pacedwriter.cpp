// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "lan/pacedwriter.h"

#include <QIODevice>

namespace moravel::lan {

PacedWriter::PacedWriter(QIODevice *device, int gapMs, QObject *parent)
    : QObject(parent), m_device(device)
{
    m_gap.setSingleShot(true);
    m_gap.setInterval(gapMs);
    connect(&m_gap, &QTimer::timeout, this, &PacedWriter::flush);
}

void PacedWriter::send(const QByteArray &bytes, Kind kind)
{
    if (!idle()) {
        m_queue.emplace_back(bytes, kind);
        return;
    }
    write(bytes, kind);
}

void PacedWriter::discard()
{
    m_queue.clear();
    m_gap.stop();
}

void PacedWriter::write(const QByteArray &bytes, Kind kind)
{
    // One message, one write: a peer that reads message by message gets each one
    // in a segment of its own when the link is quiet.
    m_device->write(bytes);
    if (kind == Kind::Chat) {
        m_gap.start();
    }
}

void PacedWriter::flush()
{
    while (!m_queue.empty() && !m_gap.isActive()) {
        auto [bytes, kind] = std::move(m_queue.front());
        m_queue.pop_front();
        write(bytes, kind);
    }
    if (idle()) {
        emit drained();
    }
}

} // namespace moravel::lan
