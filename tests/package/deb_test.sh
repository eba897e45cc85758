#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# Both Debian packages from the build: made by cpack, their contents and relations checked,
# lintian without errors (its warnings printed), the unit's hardening rated offline, and the
# unpacked game run from a temporary root.
# usage: deb_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

start=$SECONDS
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || {
    cat "$tmp/cpack.log"
    echo "FAIL: cpack"
    exit 1
}
echo "cpack: $((SECONDS - start)) s"
arch=$(dpkg --print-architecture)
game=$tmp/out/moravel_${version}_$arch.deb
server=$tmp/out/moravel-server_${version}_$arch.deb
for deb in "$game" "$server"; do
    [[ -f $deb ]] || {
        ls "$tmp/out"
        echo "FAIL: no $(basename "$deb")"
        exit 1
    }
done

id=io.github.moravel.Moravel
game_files=(./usr/games/moravel ./usr/games/moravel-cli ./usr/share/moravel/help/en/index.html
    ./usr/share/moravel/KyxCards06A.rcc ./usr/share/moravel/KyxRadio02.rcc
    ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml
    ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/icons/hicolor/16x16/apps/$id.png
    ./usr/share/icons/hicolor/256x256/apps/$id.png
    ./usr/share/man/man1/moravel.1.gz ./usr/share/man/man1/moravel-cli.1.gz
    ./usr/share/doc/moravel/copyright ./usr/share/doc/moravel/changelog.gz)
server_files=(./usr/bin/moravel-server ./usr/share/man/man1/moravel-server.1.gz
    ./etc/moravel-server/server.conf ./lib/systemd/system/moravel-server.service
    ./usr/share/doc/moravel-server/copyright ./usr/share/doc/moravel-server/changelog.gz)
dpkg-deb -c "$game" | awk '{print $6}' >"$tmp/game.list"
dpkg-deb -c "$server" | awk '{print $6}' >"$tmp/server.list"
for f in "${game_files[@]}"; do grep -qxF "$f" "$tmp/game.list" || fail "moravel lacks $f"; done
for f in "${server_files[@]}"; do grep -qxF "$f" "$tmp/server.list" || fail "moravel-server lacks $f"; done
[[ $(grep -c '^\./usr/share/moravel/Kyx.*\.rcc$' "$tmp/game.list") -eq 8 ]] || fail "moravel does not hold the 8 packs"
grep -qxF ./usr/bin/moravel-server "$tmp/game.list" && fail "the server is in the game's package"
grep -q '^\./usr/share/moravel/' "$tmp/server.list" && fail "game data is in the server's package"
grep -q '^\./usr/local' "$tmp/game.list" "$tmp/server.list" && fail "something installs under /usr/local"

# Library dependencies computed by dpkg-shlibdeps, next to the declared ones.
for deb in "$game" "$server"; do
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "$(basename "$deb"): Depends: $depends"
    for lib in libc6 libqt6core6; do
        [[ $depends == *"$lib"* ]] || fail "$(basename "$deb") does not depend on $lib"
    done
done
[[ $(dpkg-deb -f "$game" Depends) == *libqt6widgets6* ]] || fail "moravel does not depend on libqt6widgets6"
[[ $(dpkg-deb -f "$server" Depends) == *libqt6sql6-sqlite* ]] || fail "moravel-server lacks its SQLite driver"
dpkg-deb -I "$server" conffiles | grep -qx /etc/moravel-server/server.conf ||
    fail "the server's configuration is not a conffile"

# lintian: errors fail, warnings are printed.
for deb in "$game" "$server"; do
    lintian --allow-root --tag-display-limit 0 "$deb" >"$tmp/lintian.txt" 2>&1
    cat "$tmp/lintian.txt"
    if grep -q '^E: ' "$tmp/lintian.txt"; then
        fail "lintian errors in $(basename "$deb")"
    fi
done

root=$tmp/root
dpkg-deb -x "$game" "$root" && dpkg-deb -x "$server" "$root" || fail "dpkg-deb -x"

# The unit's sandbox, rated by systemd itself (0 fully locked down, 10 not at all).
unit=$root/lib/systemd/system/moravel-server.service
for key in DynamicUser=yes ProtectSystem=strict StateDirectory=moravel-server ProtectHome=yes NoNewPrivileges=yes; do
    grep -qx "$key" "$unit" || fail "the unit lacks $key"
done
if systemd-analyze security --offline=true --threshold=30 "$unit" >"$tmp/security.txt" 2>&1; then
    grep -i "overall exposure" "$tmp/security.txt"
else
    cat "$tmp/security.txt"
    fail "systemd-analyze rates the unit's exposure above 3.0"
fi
grep -qx "listen = 127.0.0.1:8035" "$root/etc/moravel-server/server.conf" || fail "the service does not default to loopback"
grep -qx "packs = /usr/share/moravel" "$root/etc/moravel-server/server.conf" || fail "packs not /usr/share/moravel"

# The unpacked programs run; Qt comes from the system, so no library path is needed.
out=$(cd "$tmp" && env -i PATH=/usr/bin:/bin timeout 120 "$root/usr/games/moravel-cli" sim --matches 10 --seed 1 2>&1)
echo "moravel-cli sim: $out"
[[ $out == *'"matches":10'* ]] || fail "the unpacked moravel-cli did not play 10 matches"
out=$(env -i PATH=/usr/bin:/bin "$root/usr/games/moravel" --version 2>&1)
[[ $out == "moravel $version" ]] || fail "the unpacked moravel --version says '$out'"
out=$(env -i PATH=/usr/bin:/bin "$root/usr/bin/moravel-server" --version 2>&1)
[[ $out == *"$version"* ]] || fail "the unpacked moravel-server --version says '$out'"

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "packages: all checks passed"
