#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# The installed game runs from its prefix alone: `cmake --install` into a temporary prefix,
# every file a desktop expects is there, the game started from there (a clean environment,
# another working folder) reaches its main menu and finds packs and help in the prefix, and
# a pack removed from the prefix is reported missing rather than taken from the build tree.
# The server starts with the installed default configuration and serves the installed packs.
# usage: install_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"

tmp=$(mktemp -d)
server_pid=""
cleanup() {
    [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    stop_xvfb
    rm -rf "$tmp"
}
trap cleanup EXIT
chmod 755 "$tmp"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || {
    cat "$tmp/install.log"
    echo "FAIL: cmake --install"
    exit 1
}

id=io.github.moravel.Moravel
expected=(bin/moravel bin/moravel-cli bin/moravel-server
    share/moravel/help/en/index.html share/moravel/help/ru/index.html
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/man/man1/moravel.1.gz share/man/man1/moravel-cli.1.gz share/man/man1/moravel-server.1.gz
    share/doc/moravel/copyright share/doc/moravel-server/copyright
    etc/moravel-server/server.conf lib/systemd/system/moravel-server.service)
for pack in KyxCards06A KyxCards06B KyxCards06C KyxBackG03 KyxCGraph1 KyxCVoice3 KyxCalendar01 KyxRadio02; do
    expected+=(share/moravel/$pack.rcc)
done
for size in 16 22 24 32 48 64 128 256; do
    expected+=(share/icons/hicolor/${size}x$size/apps/$id.png)
done
for f in "${expected[@]}"; do
    [[ -s $prefix/$f ]] || fail "not installed: $f"
done
for size in 16 256; do
    file "$prefix/share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "$size x $size" ||
        fail "the ${size}px icon is not $size x $size"
done
grep -qx "ExecStart=$prefix/bin/moravel-server --config $prefix/etc/moravel-server/server.conf" \
    "$prefix/lib/systemd/system/moravel-server.service" || fail "the unit does not start the installed server"
grep -qx "packs = $prefix/share/moravel" "$prefix/etc/moravel-server/server.conf" ||
    fail "the server's configuration does not point at the installed packs"

# One version everywhere; man pages made from the programs' own --help.
for p in moravel moravel-cli moravel-server; do
    out=$(env -i PATH=/usr/bin:/bin "$prefix/bin/$p" --version 2>&1)
    [[ $out == *"$version"* ]] || fail "$p --version says '$out', not $version"
    help=$(env -i PATH=/usr/bin:/bin "$prefix/bin/$p" --help 2>&1) || fail "$p --help failed"
    [[ $help == *sage* ]] || fail "$p --help shows no usage"
    zcat "$prefix/share/man/man1/$p.1.gz" | grep -q "$version" || fail "man page of $p lacks $version"
done

# The game from the prefix under an X server of our own, with nothing of the build around.
start_xvfb || exit 1
run_game() {
    (cd "$tmp" && env -i PATH=/usr/bin:/bin HOME="$tmp/home" DISPLAY="$DISPLAY" \
        timeout 60 "$prefix/bin/moravel" --self-check --folder "$tmp/home/folder")
}
mkdir -p "$tmp/home"
out=$(run_game 2>"$tmp/game.err")
status=$?
echo "$out"
[[ $status -eq 0 ]] || {
    cat "$tmp/game.err"
    fail "the installed game's self-check exited $status"
}
grep -qx "menu: shown" <<<"$out" || fail "the main menu was not shown"
[[ $(grep -c "^pack .*: $prefix/share/moravel/Kyx.*\.rcc$" <<<"$out") -eq 8 ]] ||
    fail "not every pack came from the prefix"
grep -qx "help: $prefix/share/moravel/help/en/index.html" <<<"$out" || fail "help not from the prefix"
grep -qx "icon: $prefix/share/icons/hicolor" <<<"$out" || fail "the window icon did not come from the prefix"
grep -q "$(cd "$build" && pwd)" <<<"$out" && fail "something came from the build tree"

# Without a pack in the prefix, the game says so instead of reaching into the build tree.
mv "$prefix/share/moravel/KyxBackG03.rcc" "$tmp/"
out=$(run_game 2>/dev/null)
status=$?
[[ $status -eq 1 ]] || fail "with a pack removed the self-check exited $status, not 1"
grep -qx "pack KyxBackG03.rcc: MISSING" <<<"$out" || fail "the removed pack was found elsewhere: $out"
mv "$tmp/KyxBackG03.rcc" "$prefix/share/moravel/"
stop_xvfb

# The server with the installed configuration serves the installed packs; as root it runs
# as nobody, like the other server tests.
mkdir -p "$tmp/data"
runner=()
if [[ $(id -u) -eq 0 ]]; then
    chown nobody "$tmp/data"
    runner=(runuser -u nobody --)
fi
start_server() { # extra server options...
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    (cd "$tmp" && exec "${runner[@]}" env -i PATH=/usr/bin:/bin HOME="$tmp/data" "$prefix/bin/moravel-server" \
        "$@" --listen "127.0.0.1:$port" --data "$tmp/data" --quiet) >"$tmp/server.log" 2>&1 &
    server_pid=$!
}
stop_server() {
    kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    server_pid=""
}
# Prints the HTTP status of a pack download once the server answers, and checks the body
# against the file given (if any).
fetch_pack() { # name [expected file]
    python3 - "$port" "$@" <<'PY'
import sys, time, urllib.error, urllib.request
port, name = sys.argv[1], sys.argv[2]
for _ in range(200):
    try:
        body = urllib.request.urlopen(f"http://127.0.0.1:{port}/downloads/progr/cards/{name}", timeout=5).read()
        same = len(sys.argv) < 4 or body == open(sys.argv[3], "rb").read()
        print(200 if same else "different")
        sys.exit(0)
    except urllib.error.HTTPError as e:
        print(e.code)
        sys.exit(0)
    except OSError:
        time.sleep(0.05)
print("no answer")
PY
}
start_server --config "$prefix/etc/moravel-server/server.conf"
status=$(fetch_pack KyxRadio02.rcc "$prefix/share/moravel/KyxRadio02.rcc")
[[ $status == 200 ]] || fail "the server did not serve the installed pack ($status): $(cat "$tmp/server.log")"
stop_server

# With no folder configured, the installed server serves the packs beside it; one missing
# there is missing, never taken from the build tree.
start_server
status=$(fetch_pack KyxRadio02.rcc "$prefix/share/moravel/KyxRadio02.rcc")
[[ $status == 200 ]] || fail "without a packs folder the server did not serve its own pack ($status)"
mv "$prefix/share/moravel/KyxRadio02.rcc" "$tmp/"
status=$(fetch_pack KyxRadio02.rcc)
[[ $status == 404 ]] || fail "a pack missing from the prefix was still served ($status)"
mv "$tmp/KyxRadio02.rcc" "$prefix/share/moravel/"
stop_server

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "installed tree: all checks passed"
