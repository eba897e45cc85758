#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# sounds.sh OUTDIR: the game's short sounds, synthesised with sox.
set -euo pipefail
out=$1
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 22050 -c 1 -b 16)

tone() { # name seconds synth-args... : one plucked or bell-like note
    local name=$1 len=$2
    shift 2
    sox -n "${fmt[@]}" "$tmp/$name.wav" synth "$len" "$@" fade q 0.005 "$len" "$(awk -v l="$len" 'BEGIN{print l*0.7}')" gain -n -6
}
join() { # out inputs...
    local target=$1
    shift
    sox "$@" "$target"
}
silence() { sox -n "${fmt[@]}" "$tmp/$1.wav" trim 0 "$2"; }

# A soft card slap: a short burst of filtered noise.
sox -n "${fmt[@]}" "$tmp/slap.wav" synth 0.08 brownnoise gain -12 lowpass 2500 fade q 0.002 0.08 0.07 gain -n -8
cp "$tmp/slap.wav" "$out/WHodsDo.wav"

# Deal start: a riffle of slaps.
silence gap 0.035
join "$out/WTasoKo.wav" "$tmp/slap.wav" "$tmp/gap.wav" "$tmp/slap.wav" "$tmp/gap.wav" \
    "$tmp/slap.wav" "$tmp/gap.wav" "$tmp/slap.wav" "$tmp/gap.wav" "$tmp/slap.wav" \
    "$tmp/gap.wav" "$tmp/slap.wav"

# Refusal: two low buzzes, falling.
sox -n "${fmt[@]}" "$tmp/w1.wav" synth 0.14 square 196 gain -12 lowpass 1200 fade q 0.005 0.14 0.03 gain -n -10
sox -n "${fmt[@]}" "$tmp/w2.wav" synth 0.22 square 147 gain -12 lowpass 1200 fade q 0.005 0.22 0.08 gain -n -10
join "$out/WWrongs.wav" "$tmp/w1.wav" "$tmp/w2.wav"

# Chimes.
for n in C5 E5 G5 C6 A4 F4 D4 B4 G4 E4 C4; do tone "p$n" 0.35 pluck "$n"; done
tone b1 0.7 sine E6
tone b2 0.9 sine C6
sox -n "${fmt[@]}" "$tmp/open.wav" synth 0.25 sine 660-990 fade q 0.01 0.25 0.15 gain -n -10
cp "$tmp/open.wav" "$out/WOpenFo.wav"
join "$out/WToMenK.wav" "$tmp/b1.wav" "$tmp/b2.wav"

# Trump jack and ten are announced with two and three bell strokes.
join "$out/WSays20.wav" "$tmp/pG5.wav" "$tmp/pC6.wav"
join "$out/WSays40.wav" "$tmp/pE5.wav" "$tmp/pG5.wav" "$tmp/pC6.wav"

# Deal won or lost: a rising or falling triad.
join "$out/WKoGutX.wav" "$tmp/pC5.wav" "$tmp/pE5.wav" "$tmp/pG5.wav"
join "$out/WKoBadX.wav" "$tmp/pE4.wav" "$tmp/pD4.wav" "$tmp/pC4.wav"

# Match won or lost.
sox -n "${fmt[@]}" "$tmp/chord.wav" synth 1.2 pluck C5 pluck E5 pluck G5 pluck C6 remix - fade q 0.005 1.2 0.8 gain -n -6 2>/dev/null ||
    sox -n "${fmt[@]}" "$tmp/chord.wav" synth 1.2 pluck C5 fade q 0.005 1.2 0.8 gain -n -6
join "$out/WKoGood.wav" "$tmp/pC5.wav" "$tmp/pE5.wav" "$tmp/pG5.wav" "$tmp/chord.wav"
sox -n "${fmt[@]}" "$tmp/low.wav" synth 0.9 sawtooth 110 gain -12 lowpass 600 fade q 0.01 0.9 0.6 gain -n -12
join "$out/WKoBads.wav" "$tmp/pA4.wav" "$tmp/pF4.wav" "$tmp/pD4.wav" "$tmp/low.wav"

# End of a cycle: best, good and poor results.
join "$out/WFiBest.wav" "$tmp/pG4.wav" "$tmp/pC5.wav" "$tmp/pE5.wav" "$tmp/pG5.wav" "$tmp/pC6.wav" "$tmp/chord.wav"
join "$out/WFiGood.wav" "$tmp/pC5.wav" "$tmp/pG5.wav" "$tmp/chord.wav"
join "$out/WFiBads.wav" "$tmp/pB4.wav" "$tmp/pG4.wav" "$tmp/low.wav"

# The move clock: tick and tock.
sox -n "${fmt[@]}" "$out/STimerA.wav" synth 0.03 sine 1900 fade q 0 0.03 0.028 gain -n -8
sox -n "${fmt[@]}" "$out/STimerB.wav" synth 0.03 sine 1300 fade q 0 0.03 0.028 gain -n -8
