#!/usr/bin/env bash
# The server's library of a 20,000-track MPD database beside MPD's own listallinfo round trip.
#   bash bench/mpd-library.sh [TRACKS] [--plain]   (default 20000, with a tagger's tags;
#                                                    --plain: artist, album, title, number only)
# Writes the tracks (scripts/make-music.py), starts a private MPD on them in a temporary folder
# (its own socket, database and state; never the system's or the user's MPD), runs the
# benchmark BM_MpdLibrary against it, and removes everything.
set -euo pipefail
cd "$(dirname "$0")/.."
tracks="${1:-20000}"
plain=()
[ "${2:-}" = "--plain" ] && plain=(--plain)
bash scripts/build.sh
source scripts/private-mpd.sh
work="$(mktemp -d)"
trap 'stop_private_mpd; rm -rf "$work"' EXIT
echo "writing $tracks tracks"
python3 scripts/make-music.py "$work/music" --tracks "$tracks" --seconds 1 "${plain[@]}" >/dev/null
start=$(date +%s)
# MPD's own listing of 20,000 richly tagged songs is more than its default 8 MiB output buffer
# holds for a client (the server's listing, with fewer tags, is not); room for the baseline.
start_private_mpd "$work" "$work/music" 'max_output_buffer_size "262144"'
echo "MPD read its database in $(( $(date +%s) - start )) s: $(mpc -h "$MPD_SOCKET" stats | grep '^Songs')"
ZANDREL_BENCH_MPD="$MPD_SOCKET" build/bin/zandrel-bench --benchmark_filter=BM_MpdLibrary
