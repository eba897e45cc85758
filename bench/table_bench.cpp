// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "ai/players.h"
#include "core/match.h"
#include "table/sprite.h"
#include "table/tform1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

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

std::unique_ptr<Table> tableAt(int mode)
{
    TForm1::Options options;
    options.mode = mode;
    options.flyingCards = false;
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
