// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

namespace moravel::cli {

// moravel-cli tour-join: signs in, takes a tournament seat and plays the match.
int runTourJoin(int argc, char **argv);

} // namespace moravel::cli
