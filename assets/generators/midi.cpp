// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "common.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace assetgen {
namespace {

// Also written as the header's time division, so one eighth note is 240 ticks.
constexpr int Ticks = 480; // per quarter note

// One track event: an absolute tick and its raw bytes, with no delta time; the delta is added when
// the track is written.
struct Event {
    int tick;
    QByteArray bytes;
};

struct Note {
    int pitch; // 0 is a rest
    int eighths;
};

// Writes a variable-length quantity: seven bits per byte, most significant group first, with 0x80
// set on every byte but the last. For example, 480 gives 0x83 0x60. The four-byte buffer holds
// values below 2^28.
void writeVarLen(QByteArray &out, quint32 value)
{
    quint8 buffer[4];
    int n = 0;
    buffer[n++] = value & 0x7f;
    while ((value >>= 7) > 0) {
        buffer[n++] = static_cast<quint8>((value & 0x7f) | 0x80);
    }
    while (n > 0) {
        out.append(static_cast<char>(buffer[--n]));
    }
}

// Writes big-endian, using only the low bytes of value: appendBe(out, 6, 4) appends 00 00 00 06.
void appendBe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

void addVoice(std::vector<Event> &events, int channel, int startTick,
              const std::vector<Note> &notes, int velocity)
{
    int tick = startTick;
    for (const Note &n : notes) {
        const int length = n.eighths * Ticks / 2;
        if (n.pitch > 0) {
            const char on = static_cast<char>(0x90 | channel);
            const char off = static_cast<char>(0x80 | channel);
            events.push_back({tick, QByteArray{1, on} + char(n.pitch) + char(velocity)});
            // Each note is released 20 ticks early, leaving a short gap: a two-eighth note at tick
            // 0 sounds from 0 to 460. Rests only advance the tick.
            events.push_back({tick + length - 20, QByteArray{1, off} + char(n.pitch) + char(0)});
        }
        tick += length;
    }
}

} // namespace

// midi OUT [PROGRAM BPM]: the tune of "Korobeiniki", a folk song in the public domain,
// its melody on a General MIDI program (accordion) at a tempo (140).
int runMidi(const QStringList &args)
{
    bool programOk = true;
    bool bpmOk = true;
    const int program = args.size() > 1 ? args[1].toInt(&programOk) : 21;
    const int bpm = args.size() > 2 ? args[2].toInt(&bpmOk) : 140;
    // A non-numeric argument clears its ok flag. The program must fit in a MIDI data byte, and the
    // tempo is bounded to 40 to 240.
    if (!programOk || !bpmOk || program < 0 || program > 127 || bpm < 40 || bpm > 240) {
        std::fprintf(stderr, "assetgen: midi OUT [PROGRAM 0-127] [BPM 40-240]\n");
        return 1;
    }
    const int A4 = 69, B4 = 71, C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81;
    const std::vector<Note> melody = {
        {E5, 2}, {B4, 1}, {C5, 1}, {D5, 2}, {C5, 1}, {B4, 1}, // bar 1
        {A4, 2}, {A4, 1}, {C5, 1}, {E5, 2}, {D5, 1}, {C5, 1}, // bar 2
        {B4, 3}, {C5, 1}, {D5, 2}, {E5, 2},                   // bar 3
        {C5, 2}, {A4, 2}, {A4, 4},                            // bar 4
        {0, 1},  {D5, 2}, {F5, 1}, {A5, 2}, {G5, 1}, {F5, 1}, // bar 5
        {E5, 3}, {C5, 1}, {E5, 2}, {D5, 1}, {C5, 1},          // bar 6
        {B4, 2}, {B4, 1}, {C5, 1}, {D5, 2}, {E5, 2},          // bar 7
        {C5, 2}, {A4, 2}, {A4, 2}, {0, 2},                    // bar 8
    };
    // Root and fifth per bar, alternating in eighths.
    const int roots[8] = {45, 45, 40, 45, 38, 36, 40, 45};
    std::vector<Note> bass;
    // Each root gives eight eighths in the pattern root, root+12, root, root+7, repeated twice.
    // Eight roots therefore fill the same eight bars as the melody.
    for (int root : roots) {
        for (int i = 0; i < 4; ++i) {
            bass.push_back({root, 1});
            bass.push_back({root + (i % 2 ? 7 : 12), 1});
        }
    }

    std::vector<Event> events;
    // Set Tempo meta event with three data bytes, placed at tick 0. At 140 bpm the value is
    // 428571.
    QByteArray tempo("\xff\x51\x03", 3);
    appendBe(tempo, static_cast<quint32>(60000000 / bpm), 3); // microseconds a quarter note
    events.push_back({0, tempo});
    events.push_back({0, QByteArray{1, char(0xc0)} + char(program)});
    events.push_back({0, QByteArray{1, char(0xc1)} + char(32)}); // acoustic bass
    // Eight bars of four quarter notes, 15360 ticks. The second round of both voices starts here.
    const int bars = 8 * 4 * Ticks;
    for (int round = 0; round < 2; ++round) {
        addVoice(events, 0, round * bars, melody, 100);
        addVoice(events, 1, round * bars, bass, 70);
    }
    // The sort is stable, so events that share a tick keep their insertion order. The tempo and
    // program changes therefore stay ahead of the first notes at tick 0.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event &a, const Event &b) { return a.tick < b.tick; });

    QByteArray track;
    int last = 0;
    for (const Event &e : events) {
        // Delta times come from the absolute ticks; sorting keeps each delta non-negative.
        writeVarLen(track, static_cast<quint32>(e.tick - last));
        track.append(e.bytes);
        last = e.tick;
    }
    // End of Track, a quarter note after the last event.
    writeVarLen(track, Ticks);
    track.append("\xff\x2f\x00", 3);

    QByteArray file("MThd", 4);
    // Header chunk: length 6, then the format, the track count and the ticks per quarter note.
    appendBe(file, 6, 4);
    appendBe(file, 0, 2); // one track
    appendBe(file, 1, 2);
    appendBe(file, Ticks, 2);
    file.append("MTrk", 4);
    // The track chunk length is known only now that the event bytes are complete.
    appendBe(file, static_cast<quint32>(track.size()), 4);
    file.append(track);

    ensureDir(QFileInfo(args.value(0)).absolutePath());
    QFile out(args.value(0));
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(args.value(0)));
        return 1;
    }
    std::printf("midi: %lld bytes\n", static_cast<long long>(file.size()));
    return 0;
}

} // namespace assetgen
