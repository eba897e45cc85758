#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# flags.sh RECIPES ASSETGEN OUTDIR: the six 14 x 12 flag lists (ILEuro .. ILAfri),
# every entry of recipes/flags.tsv rendered from its SVG with librsvg.
set -euo pipefail
recipes=$1
assetgen=$2
out=$3
isoDir=/usr/share/iso-flags-svg/country-4x3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

grep -v '^#' "$recipes/flags.tsv" | while IFS=$'\t' read -r continent index source; do
    case $source in
    iso:*) svg=$isoDir/${source#iso:}.svg ;;
    own:*) svg=$recipes/flags/${source#own:}.svg ;;
    *) echo "flags: unknown source $source" >&2 && exit 1 ;;
    esac
    if [[ ! -f $svg ]]; then
        echo "flags: missing $svg (Debian package iso-flags-svg)" >&2
        exit 1
    fi
    # Both sides given: the 4:3 artwork fills the 14 x 12 cell.
    rsvg-convert -w 14 -h 12 "$svg" -o "$tmp/$continent-$index.png"
done
"$assetgen" flags "$recipes/flags.tsv" "$tmp" "$out"
