#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# musik.sh OUTDIR ASSETGEN
#
# The music player's tracks for moravel-server's /musik/: our own tune on several
# instruments and tempos, rendered with fluidsynth and the General MIDI sound font
# to short Ogg Vorbis files, and the playlist page naming them.
set -euo pipefail

out=$1
assetgen=$2
font=
for f in /usr/share/sounds/sf3/default-GM.sf3 /usr/share/sounds/sf3/FluidR3Mono_GM.sf3 \
    /usr/share/sounds/sf2/FluidR3_GM.sf2; do
    if [[ -f $f ]]; then
        font=$f
        break
    fi
done
if [[ -z $font ]]; then
    echo "musik.sh: no General MIDI sound font" >&2
    exit 1
fi
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# caption~name, General MIDI program, beats a minute; 64 beats each (22-32 s).
tracks=(
    "Folk_Tunes~Korobeiniki_on_Accordion 21 140"
    "Folk_Tunes~Korobeiniki_on_Piano 0 150"
    "Folk_Tunes~Korobeiniki_on_Strings 48 120"
    "Folk_Tunes~Korobeiniki_on_a_Music_Box 10 170"
    "Folk_Tunes~Korobeiniki_on_Guitar 24 140"
    "Folk_Tunes~Korobeiniki_on_Harpsichord 6 160"
)
: >"$work/_playlist.html"
for t in "${tracks[@]}"; do
    read -r name program bpm <<<"$t"
    "$assetgen" midi "$work/$program.mid" "$program" "$bpm" >/dev/null
    fluidsynth -ni -q -g 0.7 -r 44100 -T wav -F "$work/$program.wav" "$font" "$work/$program.mid" \
        >/dev/null 2>&1
    # A short fade closes the synthesiser's release tail; quality 1 keeps each file small.
    sox "$work/$program.wav" -C 1 "$out/$name.ogg" fade 0 -0 0.3
    printf '%s.ogg\n' "$name" >>"$work/_playlist.html"
done
mv "$work/_playlist.html" "$out/_playlist.html"
