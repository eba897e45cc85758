// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <array>
#include <cassert>
#include <cstddef>

namespace moravel {

// Seats, slots, trick positions and deck positions are numbered from 1 in every
// rule, message and file; indexing them the same way keeps the code beside the rules.
template <typename T, std::size_t N> struct OneBased {
    std::array<T, N> items{};

    constexpr T &operator[](int i)
    {
        assert(i >= 1 && i <= static_cast<int>(N));
        return items[static_cast<std::size_t>(i - 1)];
    }
    constexpr const T &operator[](int i) const
    {
        assert(i >= 1 && i <= static_cast<int>(N));
        return items[static_cast<std::size_t>(i - 1)];
    }
    static constexpr int size() { return static_cast<int>(N); }
    constexpr void fill(const T &value) { items.fill(value); }
    constexpr auto begin() { return items.begin(); }
    constexpr auto end() { return items.end(); }
    constexpr auto begin() const { return items.begin(); }
    constexpr auto end() const { return items.end(); }
    friend constexpr bool operator==(const OneBased &, const OneBased &) = default;
};

} // namespace moravel
