// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "core/match.h"
#include "core/rules.h"
#include "extras/gifencoder.h"
#include "extras/gifrecorder.h"
#include "table/sprite.h"
#include "table/tform1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

// The cost of one frame of a card flight at each window size: restoring the
// table where the card was, drawing the card at its next place and presenting
// the changed area. A flight at 60 frames a second has about 16 ms a frame;
// the goal is under 2 ms in the large window.
namespace {

using moravel::Card;
using moravel::Rank;
using moravel::Suit;
using moravel::table::CardFlight;
using moravel::table::Point;
using moravel::table::TForm1;

// A table window over its own match, the match declared first so it outlives the window.
struct Table {
    moravel::Match match{moravel::ai::makeComputerPlayer, 1};
    TForm1 form;
    explicit Table(const TForm1::Options &options) : form(match, options) {}
};

// `gifFolder`: the deal is recorded into it.
std::unique_ptr<Table> tableAt(int mode, bool flyingCards = false, const QString &gifFolder = {})
{
    TForm1::Options options;
    options.mode = mode;
    options.flyingCards = flyingCards;
    auto table = std::make_unique<Table>(options);
    TForm1 *form = &table->form;
    if (!gifFolder.isEmpty()) {
        form->gifRecording().setOptions({true, 1, 1000, gifFolder});
    }
    form->show();
    form->startMatch(QStringLiteral("Mr.X"));
    QElapsedTimer clock;
    clock.start();
    while (
        (form->presentationBusy() || !form->windowHandle() || !form->windowHandle()->isExposed()) &&
        clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return table;
}

// Restore + draw into an image of the window, the work of one frame without the
// window system.
void frameIntoImage(benchmark::State &st, int mode)
{
    const auto table = tableAt(mode);
    TForm1 *form = &table->form;
    const auto &l = form->tableLayout();
    const Point from{l.hand[4].left + 40, l.hand[4].top};
    const Point to{l.table.left + 20, l.table.top + 20};
    CardFlight *flight = form->flyForMeasure(from, to, Card(Rank::Ace, Suit::Spades));
    QImage window(l.client.width, l.client.height, QImage::Format_ARGB32_Premultiplied);
    int frame = 0;
    for (auto _ : st) {
        frame = frame % flight->frames() + 1;
        const QRect dirty = flight->showFrame(frame);
        QPainter p(&window);
        form->paintArea(p, dirty);
        p.end();
        benchmark::DoNotOptimize(window.constBits());
    }
    delete flight;
}

// The same frame through the widget's own repaint and the window's backing store.
void frameThroughWidget(benchmark::State &st, int mode)
{
    const auto table = tableAt(mode);
    TForm1 *form = &table->form;
    const auto &l = form->tableLayout();
    const Point from{l.hand[4].left + 40, l.hand[4].top};
    const Point to{l.table.left + 20, l.table.top + 20};
    CardFlight *flight = form->flyForMeasure(from, to, Card(Rank::Ace, Suit::Spades));
    int frame = 0;
    for (auto _ : st) {
        frame = frame % flight->frames() + 1;
        form->repaint(flight->showFrame(frame));
    }
    delete flight;
}

// The same frame with the window's events handled after it, as in the running game,
// with GIF recording off or on: on, "TimerGIF" takes a picture every 100 ms in
// one of the frames and the worker thread encodes meanwhile. "worst_ms" is the
// slowest frame, the one that also took a picture.
void frameWhileRecording(benchmark::State &st, int mode, bool recording)
{
    const auto table = tableAt(mode);
    TForm1 *form = &table->form;
    QTemporaryDir folder;
    if (recording) {
        form->gifRecording().setOptions({true, 1, 100, folder.path()});
        form->gifRecording().dealShown();
    }
    const auto &l = form->tableLayout();
    const Point from{l.hand[4].left + 40, l.hand[4].top};
    const Point to{l.table.left + 20, l.table.top + 20};
    CardFlight *flight = form->flyForMeasure(from, to, Card(Rank::Ace, Suit::Spades));
    int frame = 0;
    double worst = 0;
    QElapsedTimer clock;
    for (auto _ : st) {
        clock.start();
        frame = frame % flight->frames() + 1;
        form->repaint(flight->showFrame(frame));
        QCoreApplication::processEvents();
        worst = std::max(worst, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    st.counters["worst_ms"] = worst;
    if (recording) {
        form->gifRecording().dealLeft();
        form->gifRecording().recorder()->waitUntilIdle();
    }
    delete flight;
}

// A deal at window size `mode` played through with flying cards and recorded as
// the game records it: what taking pictures cost the UI thread, what encoding
// cost the worker, and the size of the file.
void recordDeal(int mode)
{
    QTemporaryDir folder;
    const auto table = tableAt(mode, true, folder.path());
    TForm1 *form = &table->form;
    const moravel::MatchState &s = form->state();
    bool written = false;
    QObject::connect(&form->gifRecording(), &moravel::table::TableGif::written,
                     [&written] { written = true; });
    QElapsedTimer clock;
    clock.start();
    const auto dealOver = [&] {
        return s.Turn == moravel::TurnState::DealScored ||
               s.Turn == moravel::TurnState::MatchDecided;
    };
    while (!written && clock.elapsed() < 300000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (dealOver() || form->presentationBusy()) {
            continue;
        }
        QAbstractButton *b7 = form->actionButton();
        if (b7->isVisible() && b7->isEnabled()) {
            b7->click();
        } else if (s.TableLive && s.Phase == 2 && s.Turn == 4) {
            for (int slot = 1; slot <= s.HandCount[4]; ++slot) {
                if (moravel::isLegal(s, 4, slot)) {
                    table->match.proposeCard(4, slot, moravel::MoveSource::Local);
                    break;
                }
            }
        }
    }
    const auto &cost = form->gifRecording().captureCost();
    const auto &file = form->gifRecording().lastWritten();
    const QSize size = form->size();
    std::printf("GIF of a deal at window size %d (%dx%d), %.1f s played%s\n", mode, size.width(),
                size.height(), static_cast<double>(clock.elapsed()) / 1000.0,
                written && file.ok ? "" : ": NO FILE WRITTEN");
    std::printf(
        "  UI thread: %d captures, CPU mean %.3f ms, max %.3f ms (the first takes the whole "
        "window)\n",
        cost.captures, cost.captures ? cost.totalMs / cost.captures : 0.0, cost.maxMs);
    std::printf("  worker: %d frames, %d pictures dropped, encode CPU %.2f ms per frame\n",
                file.frames, file.dropped, file.frames ? file.encodeMs / file.frames : 0.0);
    std::printf("  file %lld bytes, %.0f bytes per frame\n", static_cast<long long>(file.bytes),
                file.frames ? static_cast<double>(file.bytes) / file.frames : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    for (int mode : {1, 3, 4, 5}) {
        const std::string suffix = "/mode" + std::to_string(mode);
        benchmark::RegisterBenchmark(("FlightFrameImage" + suffix).c_str(), frameIntoImage, mode)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("FlightFrameWidget" + suffix).c_str(), frameThroughWidget,
                                     mode)
            ->Unit(benchmark::kMicrosecond);
    }
    for (int mode : {1, 5}) {
        for (bool recording : {false, true}) {
            const std::string name = "FlightFrameRecording/mode" + std::to_string(mode) +
                                     (recording ? "/gif_on" : "/gif_off");
            benchmark::RegisterBenchmark(name.c_str(), frameWhileRecording, mode, recording)
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(2.0);
        }
    }
    if (qEnvironmentVariableIsEmpty("MORAVEL_BENCH_NO_GIF_DEAL")) {
        recordDeal(5);
        recordDeal(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
