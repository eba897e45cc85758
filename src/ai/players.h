// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "ai/queries.h"
#include "core/dealflow.h"
#include "core/deck.h"
#include "core/matchstate.h"

#include <memory>

namespace moravel::ai {

// The computer player of each trick position. Each reads the match state for
// `seat` and returns the slot of the card to play (a legal one); the deal flow
// plays it. `random` serves only the lead's last resort, which play never reaches.
int ComputerLead(const MatchState &state, int seat, RandomSource &random);
int ComputerSecond(const MatchState &state, int seat);
int ComputerThird(const MatchState &state, int seat);
int ComputerFourth(const MatchState &state, int seat);
// The same players on a view of the seat's hand taken by the caller, so that a
// decision summarises the hand once.
int ComputerLead(const MatchState &state, const HandView &hand, int seat, RandomSource &random);
int ComputerSecond(const MatchState &state, const HandView &hand);
int ComputerThird(const MatchState &state, const HandView &hand);
int ComputerFourth(const MatchState &state, const HandView &hand);

// The computer player for the seat to move, at the trick position of the table.
int computerChoice(const MatchState &state, int seat, RandomSource &random);

class ComputerPlayer final : public CardChooser {
public:
    explicit ComputerPlayer(RandomSource &random) : m_random(random) {}
    int chooseSlot(const MatchState &state, int seat) override
    {
        return computerChoice(state, seat, m_random);
    }

private:
    RandomSource &m_random;
};

// The computer player of a Match's computer seats (Match::ComputerFactory).
inline std::unique_ptr<CardChooser> makeComputerPlayer(RandomSource &random)
{
    return std::make_unique<ComputerPlayer>(random);
}

} // namespace moravel::ai
