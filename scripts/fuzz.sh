#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# Runs every fuzz target of the fuzz preset for a fixed time, two at a time.
# usage: scripts/fuzz.sh [seconds per target] [build dir]
# Each target starts from its committed seeds (fuzz/corpus/NAME and the golden
# files of tests/data) plus what earlier runs found (BUILD/corpus/NAME); a broken
# property or a sanitizer report fails the run and leaves the input in BUILD/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${2:-build-fuzz}

# Golden files that seed a target besides its own corpus folder.
declare -A golden=(
    [settings]="tests/data/records/*.ini"
    [club]="tests/data/records/*.clb"
    [history]="tests/data/history/*.hst"
)

run_one() {
    local name=$1 seconds=$2 build=$3
    local corpus=$build/corpus/$name seeds=$build/seeds/$name log=$build/logs/fuzz_$name.log
    mkdir -p "$corpus" "$seeds" "$build/artifacts" "$build/logs"
    rm -f "$seeds"/*
    if [[ -d fuzz/corpus/$name ]]; then
        cp fuzz/corpus/"$name"/* "$seeds"/
    fi
    if [[ -n ${golden[$name]:-} ]]; then
        # shellcheck disable=SC2086 # the pattern is meant to expand
        cp ${golden[$name]} "$seeds"/
    fi
    if "$build/bin/fuzz_$name" -seed=1 -runs="${FUZZ_RUNS:-20000}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/${name}-" -print_final_stats=1 \
        "$corpus" "$seeds" >"$log" 2>&1; then
        local runs
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
        echo "fuzz_$name: passed, $runs inputs in ${seconds} s, corpus $(find "$corpus" -type f | wc -l) files"
    else
        echo "fuzz_$name: FAILED (log $log)"
        grep -E 'property broken|ERROR: |SUMMARY|runtime error|Test unit written' "$log" | head -20
        return 1
    fi
}
export -f run_one

targets=()
for exe in "$build"/bin/fuzz_*; do
    targets+=("${exe##*/fuzz_}")
done
if ((${#targets[@]} == 0)); then
    echo "fuzz: no targets in $build/bin; build them with cmake --build --preset fuzz" >&2
    exit 1
fi
printf '%s\n' "${targets[@]}" |
    xargs -P 2 -I{} bash -c "$(declare -p golden); run_one {} $seconds $build"
