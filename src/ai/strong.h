// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "ai/solver.h"
#include "ai/worlds.h"
#include "core/dealflow.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace moravel::ai {

struct StrongOptions {
    std::uint64_t seed = 0x5EED;
    double timeCapMs = 1000; // a decision ends within this; the worlds finished by then decide
    int worlds = 0;          // worlds per decision; 0: by the stage of the deal
};

struct StrongDecision {
    Card card;
    int worlds = 0; // worlds solved
    double milliseconds = 0;
    std::vector<MoveValue> totals; // summed value of each candidate over the worlds
};

// Worlds to solve at a decision with `cardsLeft` cards in the mover's hand: few
// where each solve is dear and many plays remain to correct course, more later.
int worldBudget(int cardsLeft);

// Determinised sampling: deals consistent with what the seat knows are drawn
// uniformly, each solved exactly, and the card with the best summed value wins.
// The same knowledge and seed give the same card, unless the time cap cuts in.
// The cap and `stop` are checked during the solves too: the worlds finished by
// then decide (if none is, the cards valued in the unfinished one; failing that
// the lowest legal card).
StrongDecision chooseStrong(const SeatKnowledge &knowledge, const StrongOptions &options,
                            Solver &solver, const std::function<bool()> &stop = {});

// The strong computer level for the deal flow: decides on the calling thread.
class StrongPlayer final : public CardChooser {
public:
    explicit StrongPlayer(StrongOptions options = {}) : m_options(options) {}
    int chooseSlot(const MatchState &state, int seat) override;
    const StrongDecision &lastDecision() const { return m_last; }

private:
    StrongOptions m_options;
    Solver m_solver;
    StrongDecision m_last;
};

} // namespace moravel::ai
