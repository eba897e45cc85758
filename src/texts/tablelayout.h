// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <cstdint>

// Shared by the table generator (built for the host, no Qt) and the lookup code.
namespace moravel::texts {

inline constexpr int RowCount = 1065;
inline constexpr int LanguageCount = 10;

namespace detail {

// A cell is a slice of one pool of UTF-16 code units; equal cells share a slice.
struct CellSpan {
    std::uint32_t offset;
    std::uint32_t size;
};

extern const char16_t TextPool[];
extern const CellSpan TextCells[RowCount * LanguageCount];

} // namespace detail
} // namespace moravel::texts
