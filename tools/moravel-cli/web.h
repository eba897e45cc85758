// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

namespace moravel::cli {

// `moravel-cli web --url URL OPERATION [NAME=VALUE ...]`: one operation of the web
// request layer, one JSON line {"ok": ..., "result": ...}; bad arguments exit 2.
int runWeb(int argc, char **argv);

} // namespace moravel::cli
