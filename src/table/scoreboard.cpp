// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "table/scoreboard.h"

namespace moravel::table {

namespace {

// A field argument carries a value only when it is neither reserved marker, so -1000000 can never
// be shown as a score.
bool isValue(int v)
{
    return v != ClearField && v != KeepField;
}

} // namespace

BoardChange applyBoardCall(BoardFace &face, const BoardCall &call, bool matchOver)
{
    BoardChange change;
    if (call.repaintBackground) {
        // A fresh background wipes every field; only what this call writes comes back.
        face = BoardFace{};
        // Every flag is set, so the painter redraws each field over the fresh background.
        change = {true, true, true, true, true};
    }
    // The marker is written on every call but reported only when it changes, unless a repaint has
    // already flagged it.
    if (face.marker != call.marker) {
        change.marker = true;
    }
    face.marker = call.marker;

    // KeepField leaves the line as it is, and ClearField removes it. Any other value builds new
    // text from the points and, when given, the cards.
    if (call.points != KeepField) {
        change.line = true;
        if (call.points == ClearField) {
            face.line.reset();
        } else {
            std::string text = std::to_string(call.points);
            // Points 310 with the match over gives "+310". Points 10 with cards 4 during play
            // gives "10+4". A reserved cards argument adds nothing.
            if (matchOver && call.points > 0) {
                text.insert(0, "+");
            }
            if (isValue(call.cards)) {
                text += "+" + std::to_string(call.cards);
            }
            face.line = text;
            // The colour is set only when text is written, so a cleared line keeps its last
            // colour.
            face.lineColour = matchOver ? LineColour::Red : LineColour::Magenta;
        }
    }
    if (call.matchScore != KeepField) {
        change.matchScore = true;
        // ClearField empties the field, and any real value replaces it.
        face.matchScore =
            isValue(call.matchScore) ? std::optional<int>(call.matchScore) : std::nullopt;
    }
    if (call.dealScore != KeepField) {
        change.dealScore = true;
        face.dealScore =
            isValue(call.dealScore) ? std::optional<int>(call.dealScore) : std::nullopt;
    }
    return change;
}

std::array<BoardCall, 2> boardCalls(BoardsReason reason, int first, const MatchState &state)
{
    // The board for `first` gets the first call and is drawn first; the other partnership gets the
    // second.
    const int other = first == 1 ? 2 : 1;
    std::array<BoardCall, 2> calls{};
    calls[0].partnership = first;
    calls[1].partnership = other;
    for (BoardCall &c : calls) {
        const int t = c.partnership;
        switch (reason) {
        // At the start of a deal both boards are wiped. Each shows its match score and a "0+0"
        // line, and only `first` gets the marker.
        case BoardsReason::DealStart:
            c.marker = t == first;
            c.repaintBackground = true;
            c.matchScore = state.MatchScore[t];
            c.cards = 0;
            c.points = 0;
            break;
        // After a trick only the marker and the line change; both scores are kept.
        case BoardsReason::TrickTaken:
            c.marker = t == first;
            c.cards = state.TrickCards[t];
            c.points = state.TrickPoints[t];
            break;
        // The marker stays false here, and applyBoardCall always writes it, so both markers go off
        // when a deal is scored.
        case BoardsReason::DealScored:
            c.dealScore = state.DealScore[t];
            c.matchScore = state.MatchScore[t];
            c.cards = state.TrickCards[t];
            c.points = state.TrickPoints[t];
            break;
        case BoardsReason::MatchSummed:
            c.dealScore = ClearField;
            c.matchScore = state.MatchScore[t];
            c.cards = ClearField;
            // MatchResult is shown from partnership 2's side and negated for partnership 1. A
            // result of 40 shows "-40" on board 1 and "+40" on board 2 once the match is over.
            c.points = t == 1 ? -state.MatchResult : state.MatchResult;
            break;
        }
    }
    return calls;
}

} // namespace moravel::table
