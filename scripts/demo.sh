#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in server with its demo library on
# 127.0.0.1 and the client connected to it. Ends the server when the client closes.
# ZANDREL_PORT picks the server's port (default: any free one).
#   --mpd   a private MPD on generated music instead of the simulated player: its own folder,
#           socket and database, removed at the end; never the system's or the user's MPD.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bin=build/bin
log="$(mktemp)"
work=""
server=""
source scripts/private-mpd.sh
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  stop_private_mpd
  rm -f "$log"
  [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT
server_args=(--port "${ZANDREL_PORT:-0}")
if [ "${1:-}" = "--mpd" ]; then
  work="$(mktemp -d)"
  python3 scripts/make-music.py --covers "$work/music" >/dev/null
  start_private_mpd "$work" "$work/music"
  # Something in the queue to play.
  mpc -q -h "$MPD_SOCKET" add /
  echo "A private MPD plays $work/music through $MPD_SOCKET"
  server_args+=(--mpd "$MPD_SOCKET")
fi
"$bin/zandrel-server" "${server_args[@]}" >"$log" &
server=$!
# The server prints "listening on HOST:PORT" once it accepts connections.
for _ in $(seq 100); do
  grep -q '^listening on ' "$log" && break
  kill -0 $server 2>/dev/null || { echo "zandrel-server did not start" >&2; exit 1; }
  sleep 0.05
done
port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$log" | head -n 1)"
[ -n "$port" ] || { echo "zandrel-server did not report its port" >&2; exit 1; }
echo "zandrel-server is listening on 127.0.0.1:$port; starting the client"
if [ -z "${DISPLAY:-}" ]; then
  echo "No display is set: the client needs one (run it on a desktop, or under xvfb-run)." >&2
  exit 1
fi
"$bin/zandrel" --server 127.0.0.1 --port "$port"
