// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include "widgets/buttonstyle.h"

#include <ostream>

namespace moravel::buttonstyle {

// Colours in gtest's failure messages; beside Rgb, where argument lookup finds it.
inline void PrintTo(const Rgb &c, std::ostream *os)
{
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

} // namespace moravel::buttonstyle
