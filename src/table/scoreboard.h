// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "core/flowlistener.h"
#include "core/matchstate.h"

#include <array>
#include <optional>
#include <string>

// What the two score boards show, apart from how they are painted: the fields a
// board call changes, leaves or clears, and the calls the game makes.
namespace moravel::table {

// Reserved field arguments of a board call.
inline constexpr int ClearField = -1'000'000;
inline constexpr int KeepField = -2'000'000;

struct BoardCall {
    int partnership = 1;
    bool marker = false;
    bool repaintBackground = false;
    int dealScore = KeepField;
    int matchScore = KeepField;
    int cards = KeepField; // shown only together with points
    int points = KeepField;
};

enum class LineColour { Magenta, Red };

struct BoardFace {
    bool marker = false;
    std::optional<std::string> line; // e.g. "10+4", "+310"
    LineColour lineColour = LineColour::Magenta;
    std::optional<int> matchScore;
    std::optional<int> dealScore;
    friend bool operator==(const BoardFace &, const BoardFace &) = default;
};

// Which fields a call touches, so a painter restores and redraws only those.
struct BoardChange {
    bool background = false;
    bool marker = false;
    bool line = false;
    bool matchScore = false;
    bool dealScore = false;
};

// Applies one call; `matchOver` turns the line red with "+" before positive numbers.
BoardChange applyBoardCall(BoardFace &face, const BoardCall &call, bool matchOver);

// The two calls the game makes at a moment, in drawing order.
std::array<BoardCall, 2> boardCalls(BoardsReason reason, int first, const MatchState &state);

} // namespace moravel::table
