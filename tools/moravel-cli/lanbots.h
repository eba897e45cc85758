// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

namespace moravel::cli {

// `moravel-cli lan-host ...` and `moravel-cli lan-join ...`: a LAN player whose
// own seat is played by the computer player. argv[1] names the command.
int runLanBot(int argc, char **argv);

} // namespace moravel::cli
