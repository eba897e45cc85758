// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "ai/classic.h"
#include "core/dealflow.h"
#include "core/deck.h"
#include "core/matchstate.h"

#include <memory>

namespace moravel::ai {

// The classic players (ai/classic.h) on the match state: each reads the seat's
// hand, the finished tricks and the table, and returns the slot of the card
// chosen, 0 for none. `random` serves only the lead's last resort, which play
// never reaches.
int ComputerLead(const MatchState &state, int seat, RandomSource &random);
int ComputerSecond(const MatchState &state, int seat);
int ComputerThird(const MatchState &state, int seat);
int ComputerFourth(const MatchState &state, int seat);

// What `seat` knows of the state, as the classic players read it.
classic::View classicView(const MatchState &state, int seat);

// The computer player for the seat to move, at the trick position of the table;
// always a legal slot while the seat holds a card.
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
