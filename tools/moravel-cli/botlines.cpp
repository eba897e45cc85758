// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "botlines.h"

#include "core/matchstate.h"
#include "jsonlines.h"

#include <cstdio>
#include <iostream>

namespace moravel::cli {

namespace {

std::string pair(int a, int b)
{
    return "[" + std::to_string(a) + "," + std::to_string(b) + "]";
}

} // namespace

void printLine(const std::string &line)
{
    // fputs adds no newline of its own, so the line terminator is written separately before the
    // flush.
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string dealLine(int deal, const MatchState &state)
{
    // Only indices 1 and 2 of each score array are read, one per partnership; deal 3 with deal
    // scores 4 and 0 starts as {"deal":3,"deal_score":[4,0],...
    return "{\"deal\":" + std::to_string(deal) +
           ",\"deal_score\":" + pair(state.DealScore[1], state.DealScore[2]) +
           ",\"match_score\":" + pair(state.MatchScore[1], state.MatchScore[2]) + "}";
}

std::string chatLine(const QString &text, int from)
{
    // The sender seat is written as a bare number, the text through quoted.
    return "{\"chat\":" + quoted(text.toStdString()) + ",\"from\":" + std::to_string(from) + "}";
}

std::string errorLine(const std::string &why)
{
    return "{\"error\":" + quoted(why) + "}";
}

int usageError(const char *usage, const std::string &why)
{
    std::cerr << "moravel-cli: " << why << '\n' << usage;
    // Exit status 2, the same value runLines returns on a bad input line.
    return 2;
}

} // namespace moravel::cli
