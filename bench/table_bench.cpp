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
#include <numeric>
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

std::unique_ptr<Table> tableAt(int mode, bool flyingCards = false)
{
    TForm1::Options options;
    options.mode = mode;
    options.flyingCards = flyingCards;
    auto table = std::make_unique<Table>(options);
    TForm1 *form = &table->form;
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

double mean(const std::vector<double> &v)
{
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// A deal at window size `mode` played through with flying cards, the window
// taken every 100 ms as the recorder takes it, then encoded picture by picture:
// what one picture costs the UI thread, what encoding costs the worker, and the
// size of the file.
void recordDeal(int mode)
{
    const auto table = tableAt(mode, true);
    TForm1 *form = &table->form;
    form->setFlySpeed(8);
    const moravel::MatchState &s = form->state();
    std::vector<QImage> pictures;
    std::vector<double> captureMs;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceCapture;
    sinceCapture.start();
    const auto dealOver = [&] {
        return s.Turn == moravel::TurnState::DealScored ||
               s.Turn == moravel::TurnState::MatchDecided;
    };
    while (!dealOver() && clock.elapsed() < 300000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (sinceCapture.elapsed() >= 100) {
            sinceCapture.restart();
            QElapsedTimer one;
            one.start();
            pictures.push_back(form->gifRecording().picture());
            captureMs.push_back(static_cast<double>(one.nsecsElapsed()) / 1e6);
        }
        if (form->presentationBusy()) {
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
    while (form->presentationBusy() && clock.elapsed() < 310000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    pictures.push_back(form->gifRecording().picture()); // the result, as at the deal's end

    moravel::extras::GifEncoder encoder(pictures.front().size());
    std::vector<double> encodeMs;
    for (const QImage &picture : pictures) {
        QElapsedTimer one;
        one.start();
        if (encoder.addPicture(picture, 1000)) {
            encodeMs.push_back(static_cast<double>(one.nsecsElapsed()) / 1e6);
        }
    }
    encoder.setLastDelay(5000);
    const QByteArray file = encoder.finish();
    const int frames = encoder.frameCount();
    std::printf("GIF of a deal at window size %d (%dx%d), %.1f s played: %zu pictures taken, "
                "%d frames\n",
                mode, pictures.front().width(), pictures.front().height(),
                static_cast<double>(clock.elapsed()) / 1000.0, pictures.size(), frames);
    std::printf("  capture on the UI thread: mean %.2f ms, max %.2f ms\n", mean(captureMs),
                *std::max_element(captureMs.begin(), captureMs.end()));
    std::printf("  encode per frame (worker): mean %.2f ms, first (whole window) %.2f ms, "
                "max %.2f ms, later frames mean %.2f ms\n",
                mean(encodeMs), encodeMs.front(),
                *std::max_element(encodeMs.begin(), encodeMs.end()),
                mean(std::vector<double>(encodeMs.begin() + 1, encodeMs.end())));
    std::printf("  file %lld bytes, %.0f bytes per frame\n", static_cast<long long>(file.size()),
                frames ? static_cast<double>(file.size()) / frames : 0.0);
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
