#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# render-deck.sh SOURCE OUTDIR ASSETGEN NPMDIR
# Renders the 36 cards (six to ace) of one SVG deck to OUTDIR/<suit><rank>.png
# at about 400 pixels card height; assetgen trims and scales them later.
set -euo pipefail

source_id=$1
out=$2
assetgen=$3
npmdir=$4
mkdir -p "$out"

suits=(h d c s)
ranks=(6 7 8 9 10 j q k a)
declare -A arSuit=([h]=heart [d]=diamond [c]=club [s]=spade)
declare -A arRank=([6]=6 [7]=7 [8]=8 [9]=9 [10]=10 [j]=jack [q]=queen [k]=king [a]=1)
declare -A npmRank=([6]=6 [7]=7 [8]=8 [9]=9 [10]=T [j]=J [q]=Q [k]=K [a]=A)

kind=${source_id%%:*}
name=${source_id#*:}

case $kind in
npm)
    dir="$npmdir/node_modules/@heruka_urgyen/react-playing-cards/src/images/$name"
    for s in "${suits[@]}"; do
        for r in "${ranks[@]}"; do
            rsvg-convert -h 400 -a "$dir/${npmRank[$r]}${s^^}.svg" -o "$out/$s$r.png"
        done
    done
    exit 0
    ;;
ar)
    file="/usr/share/aisleriot/cards/$name.svgz"
    idOf() { echo "${arSuit[$1]}_${arRank[$2]}"; }
    ;;
kde)
    file=$(ls /usr/share/carddecks/"$name"/*.svgz | head -n1)
    idOf() { echo "${arRank[$2]}_${arSuit[$1]}"; }
    ;;
*)
    echo "render-deck: unknown source $source_id" >&2
    exit 1
    ;;
esac

# Exported elements come with a loose canvas, so the zoom is found from the
# inked size of one card rendered at natural size.
probe="$out/.probe.png"
rsvg-convert --export-id="$(idOf h k)" "$file" -o "$probe"
read -r _ inkHeight < <("$assetgen" inkbox "$probe")
rm -f "$probe"
zoom=$(awk -v h="$inkHeight" 'BEGIN { printf "%.4f", 400 / h }')

for s in "${suits[@]}"; do
    for r in "${ranks[@]}"; do
        rsvg-convert -z "$zoom" --export-id="$(idOf "$s" "$r")" "$file" -o "$out/$s$r.png"
    done
done
"$assetgen" trim "$out"/*.png

# German suits have no large pip on the ace to take the symbol from; this deck
# draws its suit signs as elements of their own.
if [[ $source_id == kde:svg-xskat-german ]]; then
    declare -A sign=([h]=heart [d]=bell [c]=acorn [s]=leaf)
    for s in "${suits[@]}"; do
        rsvg-convert -z 4 --export-id="${sign[$s]}" "$file" -o "$out/sym_$s.png"
    done
    "$assetgen" trim "$out"/sym_*.png
fi
