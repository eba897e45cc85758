#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# Installs what building, playing and testing need on Debian 12, and nothing
# that is already there; quick when everything is present.
set -euo pipefail

# One line per area keeps additions from different work apart.
packages=(g++ cmake ninja-build ccache pkg-config git)      # toolchain
packages+=(libgtest-dev libgmock-dev libbenchmark-dev)       # tests and benchmarks
packages+=(clang libclang-rt-14-dev clang-tidy clang-format python3)  # ./test: fuzz preset, tidy, format
packages+=(qt6-base-dev qt6-base-dev-tools)                  # Qt
packages+=()                                                 # texts
packages+=(librsvg2-bin sox espeak-ng gnome-cards-data kdegames-card-data-kf5 iso-flags-svg  # resources and assets
           qt6-multimedia-dev libfluidsynth-dev fluidr3mono-gm-soundfont pulseaudio
           fonts-dejavu-core fonts-liberation2 fonts-wqy-microhei fonts-comic-neue fonts-terminus-otb)
command -v npm >/dev/null || packages+=(npm) # a Node.js install may bring its own npm
packages+=()                                                 # records and history
packages+=()                                                 # lan
packages+=(libcurl4-openssl-dev proftpd-core openssl)        # online: request layer, photo store
packages+=(xvfb xauth fonts-dejavu-core fonts-comic-neue)         # table and window tests
packages+=(libgif-dev libimagequant-dev imagemagick)         # extras: GIF recording, its tests
# server: Qt HttpServer needs the WebSockets package for its CMake files; wrk for bench/server
packages+=(qt6-httpserver-dev qt6-websockets-dev libqt6sql6-sqlite libqt6sql6-psql libsodium-dev
           postgresql wrk)
packages+=(desktop-file-utils appstream lintian help2man dpkg-dev file systemd)  # packaging
packages+=(fluidsynth icecast2 gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools)  # radio and music player: track rendering, test stream server and its source, stream playback

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    sudo=""
    if [[ $(id -u) -ne 0 ]]; then
        sudo="sudo"
    fi
    echo "deps: installing ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
