#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
#
# The photo store: a ProFTPD of its own on a loopback port, one virtual user, uploads of
# "*.jpg" files into one folder and nothing else (no listing, no download, no other
# folder). Runs as an ordinary user: the folder's owner, or "nobody" when root owns it.
#
#   ftp-store.sh start --folder DIR [--port 8021] [--user moravel] [--password photos]
#                      [--state DIR]
#       prints the server's process id once it accepts connections
#   ftp-store.sh stop PID
set -euo pipefail

die() {
    echo "ftp-store: $*" >&2
    exit 2
}

start() {
    local folder="" port=8021 user=moravel password=photos state=""
    while (($#)); do
        case "$1" in
        --folder) folder=${2:?}; shift 2 ;;
        --port) port=${2:?}; shift 2 ;;
        --user) user=${2:?}; shift 2 ;;
        --password) password=${2:?}; shift 2 ;;
        --state) state=${2:?}; shift 2 ;;
        *) die "unknown option $1" ;;
        esac
    done
    [[ -n $folder ]] || die "start needs --folder DIR"
    [[ $port =~ ^[0-9]+$ ]] && ((port > 0 && port < 65536)) || die "bad port $port"
    [[ $user =~ ^[A-Za-z0-9._-]+$ ]] || die "bad user name $user"
    [[ $password != *$'\n'* && -n $password ]] || die "bad password"
    command -v proftpd >/dev/null || die "proftpd is not installed (scripts/deps.sh)"
    mkdir -p "$folder"
    folder=$(cd "$folder" && pwd -P)

    # The daemon's user: the folder's owner, never root.
    local owner
    owner=$(stat -c %U "$folder")
    if [[ $owner == root ]]; then
        owner=nobody
        [[ $(id -u) -eq 0 ]] || die "$folder belongs to root"
    fi
    if [[ $(id -u) -ne 0 && $owner != "$(id -un)" ]]; then
        owner=$(id -un)
    fi
    local uid gid group
    uid=$(id -u "$owner")
    gid=$(id -g "$owner")
    group=$(id -gn "$owner")
    if [[ $(id -u) -eq 0 ]]; then
        setpriv --reuid="$uid" --regid="$gid" --clear-groups test -w "$folder" ||
            die "$owner cannot write to $folder"
    fi

    if [[ -z $state ]]; then
        state=$(mktemp -d "${TMPDIR:-/tmp}/moravel-ftp-store.XXXXXX")
        made_state=$state
    fi
    mkdir -p "$state"
    state=$(cd "$state" && pwd -P)
    local hash
    hash=$(printf '%s\n' "$password" | openssl passwd -6 -stdin)
    (umask 077 && printf '%s:%s:%s:%s::%s:/bin/false\n' "$user" "$hash" "$uid" "$gid" "$folder" \
        >"$state/users")
    cat >"$state/proftpd.conf" <<CONF
ServerName "Moravel photo store"
ServerType standalone
<IfModule mod_ctrls.c>
  ControlsEngine off
</IfModule>
DefaultServer on
Port $port
DefaultAddress 127.0.0.1
SocketBindTight on
UseIPv6 off
User $owner
Group $group
PidFile $state/proftpd.pid
ScoreboardFile $state/proftpd.scoreboard
DelayTable none
WtmpLog off
UseReverseDNS off
SystemLog $state/proftpd.log
TransferLog none
AuthOrder mod_auth_file.c
AuthUserFile $state/users
RequireValidShell off
DefaultChdir $folder
MaxInstances 50
TimeoutIdle 60
TimeoutNoTransfer 60
AllowOverwrite on
MaxStoreFileSize 1 Mb
PathAllowFilter "\\.jpg\$"
<Directory />
  <Limit ALL>
    DenyAll
  </Limit>
</Directory>
<Directory $folder>
  <Limit ALL>
    DenyAll
  </Limit>
  <Limit STOR PWD CWD>
    AllowAll
  </Limit>
</Directory>
CONF
    if [[ $(id -u) -eq 0 ]]; then
        chown -R "$uid:$gid" "$state"
        setpriv --reuid="$uid" --regid="$gid" --clear-groups \
            proftpd -n -c "$state/proftpd.conf" >>"$state/proftpd.out" 2>&1 &
    else
        proftpd -n -c "$state/proftpd.conf" >>"$state/proftpd.out" 2>&1 &
    fi
    local pid=$!
    # Ready once the port answers; a daemon that died says why in its log.
    for _ in $(seq 50); do
        if ! kill -0 "$pid" 2>/dev/null; then
            cat "$state/proftpd.out" >&2 || true
            [[ -z ${made_state:-} ]] || rm -rf "$made_state"
            die "proftpd did not start"
        fi
        # The pid file comes after the bind, so an answer on the port is ours.
        if [[ $(cat "$state/proftpd.pid" 2>/dev/null) == "$pid" ]] &&
            (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$pid"
            return 0
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    [[ -z ${made_state:-} ]] || rm -rf "$made_state"
    die "proftpd did not answer on 127.0.0.1:$port"
}

stop() {
    local pid=${1:-}
    [[ $pid =~ ^[0-9]+$ ]] || die "stop needs a process id"
    kill -0 "$pid" 2>/dev/null || return 0
    [[ $(cat "/proc/$pid/comm" 2>/dev/null) == proftpd ]] || die "$pid is not a photo store"
    # The state folder this script made holds the daemon's pid file.
    local state="" pidfile
    for pidfile in "${TMPDIR:-/tmp}"/moravel-ftp-store.*/proftpd.pid; do
        if [[ -f $pidfile && $(cat "$pidfile" 2>/dev/null) == "$pid" ]]; then
            state=$(dirname "$pidfile")
        fi
    done
    kill -TERM "$pid"
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    if [[ -n $state ]]; then
        rm -rf "$state"
    fi
}

case "${1:-}" in
start) shift; start "$@" ;;
stop) shift; stop "$@" ;;
*) die "usage: ftp-store.sh start --folder DIR [--port N] [--user U] [--password P] | stop PID" ;;
esac
