#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# Takes the AppStream screenshots again from the real window (the test program starts its own
# Xvfb) and stores them in assets/screenshots/. Run after a change to the menu or the table.
# usage: scripts/screenshots.sh [BUILD_DIR]   (default build/, the dev preset)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [[ $build == build && ! -f build/build.ninja ]]; then
    cmake --preset dev >/dev/null
fi
cmake --build "$build" --target test_screenshots
mkdir -p assets/screenshots
MORAVEL_SCREENSHOT_DIR=$PWD/assets/screenshots "$build/bin/test_screenshots"
# Smaller files, same pixels, when the optimiser is there.
if command -v optipng >/dev/null; then
    optipng -quiet -o2 assets/screenshots/*.png
fi
ls -l assets/screenshots/
