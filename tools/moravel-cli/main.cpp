// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "commands.h"
#include "duel.h"
#include "lanbots.h"
#include "levels.h"
#include "tourjoin.h"
#include "web.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>
#include <string>

namespace {

constexpr const char *Usage =
    "usage: moravel-cli choose [--level classic|strong]\n"
    "                                     one computer choice per JSON line on standard input\n"
    "       moravel-cli deal              one whole deal per JSON line on standard input\n"
    "       moravel-cli sim --matches N [--seed S] [--level A[,B]]\n"
    "                                     four computer players play N whole matches\n"
    "       moravel-cli duel --deals N --a LEVEL --b LEVEL [--seed S] [--threads T]\n"
    "                                     duplicate play of two levels\n"
    "       moravel-cli lan-host | lan-join ...\n"
    "                                     a LAN player of one seat (--help after the command)\n"
    "       moravel-cli web --url URL OPERATION [NAME=VALUE ...]\n"
    "                                     one operation of the web services (web --help)\n"
    "       moravel-cli tour-join --server URL --nick NICK --pw PW [--table T]\n"
    "                                     a bot at a tournament table (tour-join --help)\n";

// Prints the reason and then the whole usage to standard error; 2 becomes the process's exit code.
int usageError(const std::string &why)
{
    std::cerr << "moravel-cli: " << why << '\n' << Usage;
    return 2;
}

std::optional<unsigned long long> parseNumber(const char *text)
{
    // Empty text and a leading minus are refused, since strtoull would wrap a negative number to a
    // large value; errno catches overflow and the end check refuses trailing text.
    if (text == nullptr || *text == '\0' || *text == '-') {
        return std::nullopt;
    }
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0') {
        return std::nullopt;
    }
    return value;
}

int runSim(int argc, char **argv)
{
    std::optional<unsigned long long> matches;
    std::optional<unsigned long long> seed;
    std::optional<std::array<moravel::cli::Level, 2>> levels;
    // Options are name and value pairs; each branch skips the value it consumed.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--level") {
            levels = value ? moravel::cli::levelPair(value) : std::nullopt;
            if (!levels) {
                return usageError("--level needs classic or strong, or two of them: A,B");
            }
            ++i;
        } else if (arg == "--matches" || arg == "--seed") {
            const auto number = parseNumber(value);
            // --matches must lie from 1 to 1,000,000,000; any --seed is accepted.
            if (!number || (arg == "--matches" && (*number == 0 || *number > 1'000'000'000))) {
                return usageError(arg + " needs a whole number" +
                                  (arg == "--matches" ? " from 1 to 1000000000" : ""));
            }
            (arg == "--matches" ? matches : seed) = number;
            ++i;
        } else {
            return usageError("unknown option " + arg);
        }
    }
    if (!matches) {
        return usageError("sim needs --matches N");
    }

    // No --level, or classic on both sides, takes the lean simulate path, which seeds from entropy
    // itself when no seed is given; other level pairs draw a random_device seed here.
    const bool classic = !levels || ((*levels)[0] == moravel::cli::Level::Classic &&
                                     (*levels)[1] == moravel::cli::Level::Classic);
    const auto start = std::chrono::steady_clock::now();
    const auto result = classic
                            ? moravel::cli::simulate(static_cast<long>(*matches), seed)
                            : moravel::cli::simulateLevels(static_cast<long>(*matches), *levels,
                                                           seed ? *seed : std::random_device{}());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Prints one JSON line; deals_per_second is 0 when no time was measured, so there is never a
    // division by zero.
    std::printf("{\"matches\":%ld,\"deals\":%ld,\"won\":[%ld,%ld],\"drawn\":%ld,"
                "\"seconds\":%.3f,\"deals_per_second\":%.0f}\n",
                result.matches, result.deals, result.won[0], result.won[1], result.drawn, seconds,
                seconds > 0 ? static_cast<double>(result.deals) / seconds : 0.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Unties the C++ streams from C stdio so the line commands read and write faster.
    std::ios::sync_with_stdio(false);
    const std::string command = argc > 1 ? argv[1] : "";
    // Only exactly "choose --level X" gets here; "choose" with other arguments falls through to
    // the "takes no arguments" check below.
    if (command == "choose" && argc == 4 && std::string(argv[2]) == "--level") {
        const auto level = moravel::cli::levelFromName(argv[3]);
        if (!level) {
            return usageError("--level needs classic or strong");
        }
        // Both the strong and the classic path run through runLines, so input errors are reported
        // the same way and give exit code 2.
        return moravel::cli::runLines(std::cin, std::cout, std::cerr,
                                      *level == moravel::cli::Level::Strong
                                          ? moravel::cli::chooseStrongLine
                                          : moravel::cli::chooseLine);
    }
    if (command == "duel") {
        // duel checks its own options, so any arguments are passed through unchanged.
        return moravel::cli::runDuel(argc, argv);
    }
    if (command == "choose" || command == "deal") {
        if (argc > 2) {
            return usageError(command + " takes no arguments");
        }
        return moravel::cli::runLines(std::cin, std::cout, std::cerr,
                                      command == "choose" ? moravel::cli::chooseLine
                                                          : moravel::cli::dealLine);
    }
    if (command == "sim") {
        return runSim(argc, argv);
    }
    if (command == "lan-host" || command == "lan-join") {
        return moravel::cli::runLanBot(argc, argv);
    }
    if (command == "web") {
        return moravel::cli::runWeb(argc, argv);
    }
    if (command == "tour-join") {
        return moravel::cli::runTourJoin(argc, argv);
    }
    // Help goes to standard output with exit code 0, unlike usage errors.
    if (command == "--help" || command == "-h") {
        std::cout << Usage;
        return 0;
    }
    // A missing command and an unknown command both print the usage and return exit code 2.
    return usageError(command.empty() ? "no command given" : "unknown command " + command);
}
