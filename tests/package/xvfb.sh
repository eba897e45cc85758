# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
# Sourced by the package tests: an Xvfb of their own on a free display, stopped by its
# process id. Sets DISPLAY and xvfb_pid.

xvfb_pid=""
# Xvfb picks a free display itself and writes its number to fd 3: tests started side by
# side never share (and then lose) one server.
start_xvfb() {
    local number
    number=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$number" 2>/dev/null &
    xvfb_pid=$!
    local i
    for ((i = 0; i < 300; ++i)); do
        [[ -s $number ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    local n
    n=$(head -1 "$number")
    rm -f "$number"
    if [[ -n $n ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
        DISPLAY=":$n"
        return 0
    fi
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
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
