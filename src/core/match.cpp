// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "core/match.h"

namespace moravel {

Match::Match(const ComputerFactory &makeComputer, std::optional<std::uint64_t> seed)
    : m_random(seed ? SeededRandom(*seed) : SeededRandom()), m_computer(makeComputer(m_random)),
      m_flow(m_state, *m_computer, m_random)
{}

} // namespace moravel
