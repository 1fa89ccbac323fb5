#!/usr/bin/env bash
# The server's library of an MPD database beside MPD's own listing of everything.
#   bash bench/mpd-library.sh [TRACKS] [--plain]   (default 20000, with a tagger's tags;
#                                                    --plain: artist, album, title, number only)
# Writes the tracks (scripts/make-music.py), starts a private MPD on them in a temporary folder
# (its own socket, database and state; never the system's or the user's MPD), runs the
# benchmarks BM_MpdLibrary (the whole library) and BM_MpdLibraryLazy (the default for --mpd:
# artists and albums, then one artist's tracks) against it, then times the whole path: the
# program `zandrel-server --mpd` from start to the library record received by a client on
# 127.0.0.1, lazy and --no-lazy, beside `mpc -f ... listall` on the same MPD, and to the library
# shown by the real client (on a virtual display of its own). Removes everything.
set -euo pipefail
cd "$(dirname "$0")/.."
tracks="${1:-20000}"
plain=()
[ "${2:-}" = "--plain" ] && plain=(--plain)
bash scripts/build.sh
source scripts/private-mpd.sh
work="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; stop_private_mpd; rm -rf "$work"' EXIT
echo "writing $tracks tracks"
python3 scripts/make-music.py "$work/music" --tracks "$tracks" --seconds 1 "${plain[@]}" >/dev/null
start=$(date +%s)
# MPD's own listing of 20,000 richly tagged songs is more than its default 8 MiB output buffer
# holds for a client (the server's listing, with fewer tags, is not); room for the baseline.
start_private_mpd "$work" "$work/music" 'max_output_buffer_size "262144"'
echo "MPD read its database in $(( $(date +%s) - start )) s: $(mpc -h "$MPD_SOCKET" stats | grep '^Songs')"
ZANDREL_BENCH_MPD="$MPD_SOCKET" build/bin/zandrel-bench --benchmark_filter='^BM_MpdLibrary(Lazy)?/'

ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
for round in 1 2 3; do
  t=$(date +%s%N)
  mpc -h "$MPD_SOCKET" -f '%albumartist%\t%artist%\t%album%\t%track%\t%title%' listall >/dev/null
  echo "round $round: mpc -f ... listall: $(ms "$t") ms"
  for mode in --lazy --no-lazy; do
    : >"$work/out"
    t=$(date +%s%N)
    build/bin/zandrel-server --port 0 --mpd "$MPD_SOCKET" "$mode" >"$work/out" 2>&1 &
    server=$!
    until grep -q '^listening on' "$work/out"; do
      kill -0 "$server" 2>/dev/null || { cat "$work/out"; exit 1; }
      sleep 0.005
    done
    port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/out" | head -1)"
    got="$(python3 bench/tools/fetch-library.py "$port")"
    echo "round $round: zandrel-server $mode, start to library received: $(ms "$t") ms ($got)"
    kill "$server"
    wait "$server" 2>/dev/null || true
    server=""
  done
done

# The same with the real client showing the library, on a virtual display of the script's own:
# from the server's start to the client's library loaded (lazy: the artists and albums; the
# tracks come per artist when one is opened).
. bench/display.sh
# display.sh's own clean-up, then this script's.
trap 'cleanup; [ -n "$server" ] && kill "$server" 2>/dev/null; stop_private_mpd; rm -rf "$work"' EXIT
value() { sed -n "s/^$1 //p" "$2" 2>/dev/null | head -n 1; }
for round in 1 2 3; do
  for mode in --lazy --no-lazy; do
    probe="$work/probe"
    rm -rf "$probe" "$work/config" "$work/runtime"
    mkdir -m 700 "$work/config" "$work/runtime"
    : >"$work/out"
    t=$(date +%s%3N)
    build/bin/zandrel-server --port 0 --mpd "$MPD_SOCKET" "$mode" >"$work/out" 2>&1 &
    server=$!
    until grep -q '^listening on' "$work/out"; do sleep 0.005; done
    port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/out" | head -1)"
    ZANDREL_PROBE="$probe" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
      build/bin/zandrel --server 127.0.0.1 --port "$port" >"$work/client.log" 2>&1 &
    client=$!
    pids+=($client)
    for _ in $(seq 600); do [ "$(value libraries "$probe")" = "1" ] && break; sleep 0.01; done
    shown=$(( $(value connected_epoch_ms "$probe") + $(value library_ms "$probe") - $(value connected_ms "$probe") ))
    echo "round $round: zandrel-server $mode and the client, start to library shown: $(( shown - t )) ms"
    kill "$client" "$server"
    wait "$client" "$server" 2>/dev/null || true
    server=""
  done
done
echo "load: $(uptime | sed 's/.*load average: //')"
