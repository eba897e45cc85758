# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
# Sourced by the package tests: an Xvfb of their own on a free display, stopped by its
# process id. Sets DISPLAY and xvfb_pid.

xvfb_pid=""
start_xvfb() {
    local n
    for ((n = 160; n < 230; ++n)); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp 2>/dev/null &
        xvfb_pid=$!
        local i
        for ((i = 0; i < 200; ++i)); do
            [[ -e /tmp/.X11-unix/X$n ]] && break
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.05
        done
        if [[ -e /tmp/.X11-unix/X$n ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
            DISPLAY=":$n"
            return 0
        fi
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    done
    echo "Xvfb did not start (scripts/deps.sh installs it)" >&2
    return 1
}

stop_xvfb() {
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    fi
}
