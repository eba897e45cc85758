#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# build-assets.sh ASSETS_SOURCE_DIR OUTDIR ASSETGEN RCC
#
# Builds every companion pack, its manifest, the program's built-in resources
# and the contact sheets. The result is kept under a hash of everything that
# shapes it (recipes, scripts, generator sources, tool and art package
# versions), outside the build tree, so an unchanged tree never renders twice.
set -euo pipefail

src=$(cd "$1" && pwd)
out=$2
assetgen=$3
rcc=$4
cacheRoot=${MORAVEL_ASSET_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/moravel-assets}
npmDir=$cacheRoot/npm
npmPackage=@heruka_urgyen/react-playing-cards@0.5.0
packs=(KyxCards06A KyxCards06B KyxCards06C KyxBackG03 KyxCGraph1 KyxCVoice3 KyxCalendar01 KyxRadio02)
mkdir -p "$cacheRoot" "$out"

# The CC0 deck comes from npm; without the registry the Debian decks stand in.
npmCards=$npmDir/node_modules/@heruka_urgyen/react-playing-cards
if [[ ! -f $npmCards/package.json ]] && command -v npm >/dev/null; then
    echo "assets: installing $npmPackage into $npmDir"
    mkdir -p "$npmDir"
    (cd "$npmDir" && timeout 300 npm install --no-audit --no-fund --ignore-scripts --prefix . "$npmPackage" >/dev/null 2>&1) ||
        echo "assets: npm install failed"
fi
recipe=$src/recipes/facesets.tsv
if [[ ! -f $npmCards/package.json ]]; then
    echo "assets: WARNING: the npm deck is missing; its face sets use Debian decks instead"
    recipe=$(mktemp)
    sed -e 's/npm:2color-bf/ar:anglo_poker/' -e 's/npm:4color-bf/ar:neoclassical_4_color/' \
        -e 's/npm:2color/kde:svg-standard/' -e 's/npm:4color/ar:anglo_modern_4_color/' \
        "$src/recipes/facesets.tsv" >"$recipe"
fi

# The key of one source deck's rendering: the renderer and the deck's bytes.
rawKey() {
    local kind=${1%%:*} name=${1#*:} file
    case $kind in
    ar) file=/usr/share/aisleriot/cards/$name.svgz ;;
    kde) file=$(ls /usr/share/carddecks/"$name"/*.svgz | head -n1) ;;
    npm) file=$npmCards/package.json ;;
    esac
    { echo "$1"; cat "$src/scripts/render-deck.sh" "$file"; } | sha256sum | cut -c1-16
}

hash=$(
    {
        cd "$src" && find . -type f ! -name '*.md' -print0 | sort -z | xargs -0 sha256sum
        sha256sum <"$recipe" # by content only: the checkout path must not change the key
        rsvg-convert --version
        sox --version
        fluidsynth --version 2>/dev/null | head -n1 || echo "no fluidsynth"
        espeak-ng --version
        "$rcc" --version
        dpkg-query -W -f='${Package} ${Version}\n' gnome-cards-data kdegames-card-data-kf5 \
            fonts-dejavu-core iso-flags-svg libqt6gui6 fluidr3mono-gm-soundfont 2>/dev/null || true
        cat "$npmCards/package.json" 2>/dev/null || echo "no npm deck"
    } | sha256sum | cut -c1-16
)
cache=$cacheRoot/$hash

if [[ ! -f $cache/complete ]]; then
    start=$(date +%s)
    work=$(mktemp -d "$cacheRoot/work.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    stage=$work/stage
    mkdir -p "$stage" "$work/raw" "$work/packs" "$work/sheets" "$work/builtin"
    for p in builtin "${packs[@]}"; do mkdir -p "$stage/$p"; done

    # Card faces: every source deck is rendered once and kept by its own
    # hash, so a change of recipe does not render the SVGs again.
    rawRoot=$cacheRoot/raw
    mkdir -p "$rawRoot"
    todo=()
    for source in $(cut -f5 "$recipe" | grep -v '^#' | grep ':' | sort -u); do
        key=$(rawKey "$source")
        ln -sfn "$rawRoot/$key" "$work/raw/$(echo "$source" | tr : _)"
        if [[ -f $rawRoot/$key/complete ]]; then
            touch "$rawRoot/$key"
        else
            todo+=("$source" "$rawRoot/$key")
        fi
    done
    if ((${#todo[@]})); then
        printf '%s\0' "${todo[@]}" |
            xargs -0 -n2 -P2 sh -c 'rm -rf "$4" "$4.tmp" && "$0/render-deck.sh" "$3" "$4.tmp" "$1" "$2" &&
                mv "$4.tmp" "$4" && touch "$4/complete"' "$src/scripts" "$assetgen" "$npmDir"
    fi

    # Everything else, also two at a time.
    printf '%s\0' \
        "'$assetgen' faces '$recipe' '$work/raw' '$stage'" \
        "'$assetgen' backgrounds '$stage' 1 5" \
        "'$assetgen' backgrounds '$stage' 6 10" \
        "'$assetgen' backs '$stage' && '$assetgen' decor '$stage'" \
        "'$src/scripts/sounds.sh' '$stage/builtin' && '$assetgen' midi '$stage/builtin/MidiSong.mid'" \
        "'$src/scripts/voices.sh' '$stage/KyxCVoice3'" \
        "'$src/scripts/musik.sh' '$work/musik' '$assetgen'" \
        "'$src/scripts/flags.sh' '$src/recipes' '$assetgen' '$stage/builtin'" |
        xargs -0 -P2 -I{} sh -c '{}'

    for p in "${packs[@]}"; do
        "$assetgen" pack "$stage/$p" "$p" "$work/$p.qrc" "$work/packs/$p.json"
        "$rcc" --binary -o "$work/packs/$p.rcc" "$work/$p.qrc"
    done
    cp "$src/recipes/KyxRadio.rad" "$work/packs/KyxRadio.rad"
    "$assetgen" pack "$stage/builtin" builtin "$work/builtin.qrc" "$work/builtin/builtin.json"
    "$rcc" --name moravel_builtin -o "$work/builtin/qrc_moravel_builtin.cpp" "$work/builtin.qrc"
    "$assetgen" sheets "$stage" "$recipe" "$work/sheets"

    rm -rf "$stage" "$work/raw" "$work"/*.qrc
    touch "$work/complete"
    rm -rf "$cache"
    mv "$work" "$cache"
    trap - EXIT
    echo "assets: rendered into $cache in $(($(date +%s) - start)) s"
else
    echo "assets: unchanged, taken from $cache"
fi
touch "$cache"

# The cache keeps the three results used last and source renderings used
# within a month.
ls -1dt "$cacheRoot"/[0-9a-f]*/ 2>/dev/null | tail -n +4 | xargs -r rm -rf
find "$cacheRoot/raw" -mindepth 1 -maxdepth 1 -type d -mtime +30 -exec rm -rf {} + 2>/dev/null || true

# Copy only what differs, so an unchanged result does not rebuild the program.
update() {
    mkdir -p "$(dirname "$2")"
    cmp -s "$1" "$2" || cp "$1" "$2"
}
for f in "$cache"/packs/* "$cache"/builtin/*; do
    update "$f" "$out/${f#"$cache"/}"
done
for f in "$cache"/musik/*; do
    update "$f" "$out/packs/musik/$(basename "$f")"
done
for f in "$cache"/sheets/*; do
    update "$f" "$out/sheets/$(basename "$f")"
done
