#!/usr/bin/env bash
# The stand-in server's side of a large library: how long `zandrel-server --library FILE` takes
# from start to "listening" (reading the file) and how long a client on 127.0.0.1 waits for the
# whole library record (1080), three times in a row (the first encodes it, the others reuse it).
#   bash bench/server-library.sh [TRACKS] [FILE]   (default 1000000 realistic tracks, generated)
# ZANDREL_SERVER=PATH times another build of the server (an older one, to compare).
set -euo pipefail
cd "$(dirname "$0")/.."
tracks="${1:-1000000}"
[ -x build/bin/zandrel-server ] && [ -x build/bin/zandrel-genlib ] || bash scripts/build.sh
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
lib="${2:-$work/library.xml}"
[ -n "${2:-}" ] || build/bin/zandrel-genlib realistic "$tracks" "$lib"
echo "library file: $(stat -c %s "$lib") bytes; load: $(uptime | sed 's/.*load average: //')"
: >"$work/out"
start=$(date +%s%N)
"${ZANDREL_SERVER:-build/bin/zandrel-server}" --port 0 --library "$lib" >"$work/out" 2>&1 &
pid=$!
until grep -q '^listening on' "$work/out"; do
  kill -0 "$pid" 2>/dev/null || { cat "$work/out"; exit 1; }
  sleep 0.01
done
echo "started to listening: $(( ($(date +%s%N) - start) / 1000000 )) ms"
port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/out" | head -1)"
python3 bench/tools/fetch-library.py "$port" 3
echo "server CPU: $(ps -o times= -p "$pid") s"
