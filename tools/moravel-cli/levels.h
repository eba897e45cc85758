// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "ai/players.h"
#include "ai/strong.h"
#include "core/dealflow.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace moravel::cli {

// The computer levels: the rule-based players, and sampling over the solver.
enum class Level { Classic, Strong };
std::optional<Level> levelFromName(std::string_view name);
const char *levelName(Level level);
// "A" or "A,B": the levels of partnership 1 and 2.
std::optional<std::array<Level, 2>> levelPair(std::string_view text);

// Each partnership's seats played by its level; the time of every decision is
// kept per partnership.
class SeatPlayers final : public CardChooser {
public:
    SeatPlayers(std::array<Level, 2> levels, std::uint64_t seed);
    int chooseSlot(const MatchState &state, int seat) override;
    const std::vector<double> &decisionMs(int partnership) const
    {
        return m_ms[static_cast<std::size_t>(partnership - 1)];
    }

private:
    std::array<Level, 2> m_levels;
    SeededRandom m_random;
    ai::ComputerPlayer m_classic;
    std::unique_ptr<ai::StrongPlayer> m_strong;
    std::array<std::vector<double>, 2> m_ms;
};

// `choose --level strong`: one input line to its output line; throws InputError.
std::string chooseStrongLine(const std::string &line);

struct SimResult;
// `sim --level A,B`: whole matches with the given levels per partnership.
SimResult simulateLevels(long matches, std::array<Level, 2> levels, std::uint64_t seed);

} // namespace moravel::cli
