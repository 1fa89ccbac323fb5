#!/usr/bin/env bash
# The screenshot of the client driving MPD (docs/screenshots/mpd.png): a private MPD on the
# generated music (never the system's or the user's), a queue playing, zandrel-server --mpd
# on it, and scripts/screenshot.sh against that server. Extra arguments go to screenshot.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/bin/zandrel-server ] || bash scripts/build.sh
source scripts/private-mpd.sh
work="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; stop_private_mpd; rm -rf "$work"' EXIT
python3 scripts/make-music.py --covers "$work/music" >/dev/null
start_private_mpd "$work" "$work/music"
mpc -q -h "$MPD_SOCKET" add noyabr/long-disc-1 kovari
mpc -q -h "$MPD_SOCKET" play 3
mpc -q -h "$MPD_SOCKET" volume 70
build/bin/zandrel-server --port 0 --mpd "$MPD_SOCKET" >"$work/log" &
server=$!
for _ in $(seq 100); do
  grep -q '^listening on ' "$work/log" && break
  sleep 0.05
done
port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/log")"
[ -n "$port" ] || { echo "zandrel-server did not start" >&2; exit 1; }
sleep 1
bash scripts/screenshot.sh --server 127.0.0.1 --port "$port" --out docs/screenshots/mpd.png "$@"
