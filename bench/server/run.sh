#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# Load on loopback with wrk: account reads (AccGameRead, AccTop10Read) against moravel-server
# with SQLite and with a throw-away PostgreSQL cluster, then 1,000 connections held at once.
# Prints requests per second and p50/p99 latency. Usage:
#   bench/server/run.sh [path/to/moravel-server]     (MORAVEL_BENCH_SECONDS=10 by default)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
server=${1:-$here/../../build/bin/moravel-server}
seconds=${MORAVEL_BENCH_SECONDS:-10}
work=$(mktemp -d)
chmod 755 "$work" # the PostgreSQL owner walks through it
server_pids=()
pg_data=""

stop_pid() { # pid signal: signal, then wait a bounded time for the end
    local pid=$1 signal=$2
    kill "-$signal" "$pid" 2>/dev/null || return 0
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}

cleanup() {
    for pid in "${server_pids[@]}"; do
        stop_pid "$pid" TERM
    done
    if [[ -n $pg_data && -f $pg_data/postmaster.pid ]]; then
        stop_pid "$(head -1 "$pg_data/postmaster.pid")" INT
    fi
    rm -rf "$work"
}
trap cleanup EXIT

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

as_owner() { # PostgreSQL refuses to run as root
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u nobody -- "$@"
    else
        "$@"
    fi
}

start_server() { # extra arguments; sets $port
    local log="$work/server.${#server_pids[@]}.log"
    "$server" --listen 127.0.0.1:0 "$@" 2>"$log" &
    server_pids+=($!)
    port=""
    for _ in $(seq 300); do
        port=$(sed -n 's/.*listening on http:\/\/[^ ]*:\([0-9]*\).*/\1/p' "$log" | head -1)
        [[ -n $port ]] && return 0
        sleep 0.1
    done
    echo "server did not start:" >&2
    cat "$log" >&2
    exit 1
}

post() { # port body -> reply
    curl -sS --max-time 10 -A RovarEvuzErev --data-binary "$2" "http://127.0.0.1:$1/acc"
}

wtpost() { # port body -> reply
    curl -sS --max-time 10 -A RovarEvuzErev --data-binary "$2" "http://127.0.0.1:$1/wt"
}

# Thirty rated members and the one who reads; each body's reply is checked once here,
# because wrk only counts HTTP failures.
seed() {
    local p=$1 i
    for i in $(seq 1 30); do
        post "$p" "nick=Player$i&pw=secret&city=Tver&country1=Russia&country2=1-001&sex=M&email=a@b.ru&dater=01.01.2020" >/dev/null
        # One rated game as the game plays it: booked (1000 charged), then settled with 10 * i.
        post "$p" "nick=Player$i&pw=secret&crdmorvkon=1&crdmorvbest=0&crdmorvrating=-999.95&crdmorvses=0&crdmorvkonl=0&crdmorvscore=0&crdmorvR1=0&crdmorvR2=#" >/dev/null
        post "$p" "nick=Player$i&pw=secret&crdmorvkon=1&crdmorvbest=0&crdmorvrating=$((10 * i)).05&crdmorvses=0&crdmorvkonl=1&crdmorvscore=$((10 * i))&crdmorvR1=0&crdmorvR2=#" >/dev/null
        wtpost "$p" "gid=35&nick=Player$i&city=Tver&country=1-001&score=$((10 * i))&R7=M&R8=5.7f&R9=&R10=*" >/dev/null
    done
    [[ $(post "$p" "$game_read") == ok\$1\ 0\ 300.05* ]] || { echo "AccGameRead reply is wrong" >&2; exit 1; }
    [[ $(wtpost "$p" "$wt_read") == ok\$1\ *\ 300\ Player30\ * ]] || { echo "WtRead reply is wrong" >&2; exit 1; }
    [[ $(post "$p" "$top_ten") == ok\$1\ Player30\ * ]] || { echo "AccTop10Read reply is wrong" >&2; exit 1; }
}

load() { # label port body connections [method path]
    local line
    line=$(MORAVEL_BENCH_BODY="$3" MORAVEL_BENCH_METHOD="${5:-POST}" wrk -t2 -c"$4" -d"${seconds}s" --timeout 10s -s "$here/post.lua" \
        "http://127.0.0.1:$2${6:-/acc}" | grep '^RESULT')
    printf '%-34s %5s conns  %s\n' "$1" "$4" "${line#RESULT }"
}

game_read='nick=Player30&pw=secret&crdmorvbest=0'
top_ten='crdmorvkon=0'
wt_read='gid=35'
ulimit -n 65536 2>/dev/null || true
echo "moravel-server load, ${seconds}s per run, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

start_server --data "$work/sqlite" --quiet
seed "$port"
# What this machine allows right now: HTTP alone, no store behind it.
load "GET /dir (HTTP only, reference)" "$port" "" 64 GET /dir
load "SQLite AccGameRead" "$port" "$game_read" 64
load "SQLite AccTop10Read" "$port" "$top_ten" 64
load "SQLite WtRead" "$port" "$wt_read" 64 POST /wt
load "SQLite AccGameRead, held" "$port" "$game_read" 1000

# PostgreSQL: a cluster of our own in the work folder, on a free loopback port.
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
pg_data="$work/pg/data"
mkdir -p "$work/pg"
[[ $(id -u) -eq 0 ]] && chown nobody "$work/pg"
pg_port=$(free_port)
as_owner "$bin/initdb" -D "$pg_data" -U moravel --auth=trust -E UTF8 --no-sync >/dev/null
as_owner "$bin/pg_ctl" -D "$pg_data" -l "$work/pg/log" -w -t 60 \
    -o "-p $pg_port -k $work/pg -c listen_addresses=127.0.0.1 -c max_connections=200" start >/dev/null
start_server --data "$work/pgdata" --db "postgresql://moravel@127.0.0.1:$pg_port/postgres" --quiet
seed "$port"
load "PostgreSQL AccGameRead" "$port" "$game_read" 64
load "PostgreSQL AccTop10Read" "$port" "$top_ten" 64
load "PostgreSQL WtRead" "$port" "$wt_read" 64 POST /wt
load "PostgreSQL AccGameRead, held" "$port" "$game_read" 1000
