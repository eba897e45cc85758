// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
// The account service alone, without HTTP: what one read costs in the server's own code.
#include "services/accounts.h"
#include "store/sqlstore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace moravel::server;

namespace {

// Holds one temporary SQLite store, a credential cache and an account service over both. The
// fields are built in declaration order, so the folder exists before the store opens a file in it.
// They are destroyed in reverse order, so the service goes before the cache and the store it was
// given.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<SqlStore> store;
    CredentialCache cache;
    std::unique_ptr<AccountService> service;

    Fixture()
    {
        // The fixture is a function-local static, so this runs once, before the first request the
        // service handles.
        PasswordHasher::initialise();
        QString error;
        // The database file sits inside the temporary folder and is removed with it.
        store = SqlStore::open({SqlDialect::Sqlite, dir.filePath(QStringLiteral("b.sqlite")), {}},
                               &error);
        service = std::make_unique<AccountService>(*store, cache);
        // Registers Player1 to Player30, then plays one game for each. For i = 30 the settling
        // request carries rating "300.05" and score "300", so Player30 holds the most points.
        for (int i = 1; i <= 30; ++i) {
            const QByteArray n = QByteArray::number(i);
            service->handle("nick=Player" + n +
                            "&pw=secret&city=Tver&country1=Russia&country2=1-001&sex=M&"
                            "email=a@b.ru&dater=01.01.2020");
            // One rated game as the game plays it: booked, then settled with 10 * i.
            const QByteArray points = QByteArray::number(10 * i);
            service->handle("nick=Player" + n +
                            "&pw=secret&crdmorvkon=1&crdmorvbest=0&crdmorvrating=-999.95&"
                            "crdmorvses=0&crdmorvkonl=0&crdmorvscore=0&crdmorvR1=0&crdmorvR2=#");
            service->handle("nick=Player" + n +
                            "&pw=secret&crdmorvkon=1&crdmorvbest=0&"
                            "crdmorvrating=" +
                            points +
                            ".05&crdmorvses=0&crdmorvkonl=1&"
                            "crdmorvscore=" +
                            points + "&crdmorvR1=0&crdmorvR2=#");
        }
    }
};

// Built on the first call, which `run` makes before its timing loop, so filling the store is never
// timed and all four benchmarks share the same data.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Each iteration sends the same body through `handle`; DoNotOptimize keeps the answer from being
// discarded as unused.
void run(benchmark::State &state, const QByteArray &body)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.service->handle(body));
    }
}

void BM_AccGameRead(benchmark::State &state)
{
    // Reads the game record of Player30, the player with the highest points in the fixture.
    run(state, "nick=Player30&pw=secret&crdmorvbest=0");
}
void BM_AccTop10Read(benchmark::State &state)
{
    // This body carries no nick or password.
    run(state, "crdmorvkon=0");
}
void BM_AccMembers(benchmark::State &state)
{
    run(state, "label1=0");
}
void BM_AccBalanceRead(benchmark::State &state)
{
    run(state, "nick=Player30&labelkyxread=0");
}

BENCHMARK(BM_AccGameRead);
BENCHMARK(BM_AccTop10Read);
BENCHMARK(BM_AccMembers);
BENCHMARK(BM_AccBalanceRead);

} // namespace

// Supplies `main`, which runs every benchmark registered above.
BENCHMARK_MAIN();
