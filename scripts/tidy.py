#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Moravel developers
"""Runs clang-tidy with the repository's .clang-tidy over our own sources.

usage: scripts/tidy.py [build dir] [-j N]

The build dir (default build-ci) gives compile_commands.json and, once built,
Ninja's record of the headers each file includes. A file whose source, included
headers, compile command, configuration and clang-tidy version all hash to a key
that passed before is skipped; passed keys live in ~/.cache/moravel-tidy.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The shipped program and its tools; the tests are checked by the sanitizer builds.
OWN_FOLDERS = ("src", "tools", "bench", "fuzz", "server")
CACHE = os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")),
                     "moravel-tidy")


def own_source(path, build):
    rel = os.path.relpath(path, ROOT)
    if rel.startswith("..") or os.path.abspath(path).startswith(build + os.sep):
        return False
    return any(rel.startswith(folder + "/") for folder in OWN_FOLDERS)


def object_of(command):
    args = shlex.split(command)
    return args[args.index("-o") + 1] if "-o" in args else None


def ninja_deps(build):
    """Object file -> the files it was compiled from, as Ninja recorded them."""
    try:
        out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True,
                             text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}
    deps, current = {}, None
    for line in out.splitlines():
        if line and not line.startswith(" "):
            current = line.split(":", 1)[0] if "(VALID)" in line else None
            if current:
                deps[current] = []
        elif current and line.strip():
            deps[current].append(line.strip())
    return deps


_digests = {}


def file_digest(path):
    """System headers change only with packages: their size and time stand for them."""
    if path not in _digests:
        try:
            if path.startswith("/usr/"):
                st = os.stat(path)
                _digests[path] = f"{path}:{st.st_size}:{st.st_mtime_ns}"
            else:
                with open(path, "rb") as f:
                    _digests[path] = (portable(path) + ":" +
                                      hashlib.sha256(f.read()).hexdigest())
        except OSError:
            _digests[path] = path + ":missing"
    return _digests[path]


_places = []


def portable(text):
    """The checkout's and the build's own paths, so that a clone elsewhere shares the cache."""
    for place, mark in _places:
        text = text.replace(place, mark)
    return text


def all_own_headers():
    headers = []
    for folder in OWN_FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(ROOT, folder)):
            headers += [os.path.join(dirpath, f) for f in files if f.endswith(".h")]
    return sorted(headers)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build-ci"))
    parser.add_argument("-j", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--clang-tidy", default="clang-tidy")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    _places.extend([(build, "@BUILD@"), (ROOT, "@ROOT@")])

    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = [e for e in json.load(f) if own_source(e["file"], build)]
    version = subprocess.run([args.clang_tidy, "--version"], capture_output=True, text=True,
                             check=True).stdout
    with open(os.path.join(ROOT, ".clang-tidy"), "rb") as f:
        config = f.read()
    deps = ninja_deps(build)
    fallback = None

    os.makedirs(CACHE, exist_ok=True)
    todo = []
    for e in entries:
        h = hashlib.sha256()
        h.update(version.encode())
        h.update(config)
        h.update(portable(e["command"]).encode())
        h.update(file_digest(e["file"]).encode())
        recorded = deps.get(object_of(e["command"]) or "")
        if recorded is None:
            # Not built yet: every header of ours may matter.
            fallback = fallback or all_own_headers()
            recorded = fallback
        for dep in recorded:
            h.update(file_digest(os.path.join(build, dep)).encode())
        key = h.hexdigest()
        if not os.path.exists(os.path.join(CACHE, key)):
            todo.append((e["file"], key))

    print(f"tidy: {len(entries)} files, {len(entries) - len(todo)} unchanged since they passed, "
          f"{len(todo)} to check", flush=True)

    def check(item):
        path, key = item
        start = time.monotonic()
        run = subprocess.run([args.clang_tidy, "-p", build, "--quiet", "--warnings-as-errors=*",
                              "--extra-arg=-Wno-error", path],
                             capture_output=True, text=True)
        # clang-tidy prints its suppressed-warning counts on stderr even when quiet.
        report = [line for line in (run.stdout + run.stderr).splitlines()
                  if line and "warnings generated" not in line
                  and "Suppressed " not in line and "Use -header-filter" not in line
                  and "Use -system-headers" not in line]
        passed = run.returncode == 0 and not any(": warning:" in l or ": error:" in l
                                                 for l in report)
        if passed:
            open(os.path.join(CACHE, key), "w").close()
        return path, passed, report, time.monotonic() - start

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.j) as pool:
        for path, passed, report, seconds in pool.map(check, todo):
            rel = os.path.relpath(path, ROOT)
            print(f"tidy: {rel}: {'ok' if passed else 'FINDINGS'} ({seconds:.1f} s)", flush=True)
            if not passed:
                failed.append(rel)
                print("\n".join(report), flush=True)
    if failed:
        print(f"tidy: findings in {len(failed)} files: {' '.join(failed)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
