#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# The desktop entry and the AppStream file pass their validators and agree with the
# tree: one version (CMake, the AppStream release, the Debian changelog), the comment in
# every interface language, the screenshots' declared sizes those of the stored pictures.
# usage: validate_test.sh SOURCE_DIR VERSION
set -uo pipefail
src=$1
version=$2
id=io.github.moravel.Moravel
desktop=$src/packaging/$id.desktop
metainfo=$src/packaging/$id.metainfo.xml
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"

for lang in ru de fr es zh_CN it cs ja ko; do
    for key in Comment GenericName Keywords; do
        grep -q "^$key\[$lang\]=" "$desktop" || fail "the desktop entry has no $key[$lang]"
    done
    grep -q "<summary xml:lang=\"$lang\">" "$metainfo" || fail "the AppStream file has no summary in $lang"
done
grep -qx "Categories=Game;CardGame;" "$desktop" || fail "the desktop entry's categories"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable"

newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[[ $newest == "$version" ]] || fail "the newest AppStream release is $newest, the project $version"
changelog=$(head -1 "$src/packaging/changelog" | sed -n 's/^moravel (\([^)]*\)).*/\1/p')
[[ $changelog == "$version" ]] || fail "the Debian changelog is at $changelog, the project $version"

# Each screenshot's declared size is the stored picture's size.
while read -r width height name; do
    real=$(file "$src/assets/screenshots/$name" | grep -o '[0-9]* x [0-9]*')
    [[ $real == "$width x $height" ]] || fail "$name is '$real', declared $width x $height"
done < <(sed -n 's|.*width="\([0-9]*\)" height="\([0-9]*\)">.*/assets/screenshots/\([^<]*\)</image>|\1 \2 \3|p' "$metainfo")
[[ $(grep -c '<screenshot' "$metainfo") -ge 2 ]] || fail "fewer than two screenshots"

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "desktop entry and AppStream file: all checks passed"
