#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in server with its demo library on
# 127.0.0.1 and the client connected to it. Ends the server when the client closes.
# ZANDREL_PORT picks the server's port (default: any free one).
#   --mpd   a private MPD on generated music instead of the simulated player: its own folder,
#           socket and database, removed at the end; never the system's or the user's MPD.
#   --web   also the web remote, for a phone on the same network: HTTPS on ZANDREL_WEB_PORT
#           (default 8443), plain HTTP redirecting to it on ZANDREL_WEB_HTTP_PORT (default
#           8080), both ports on every address (ZANDREL_BIND=127.0.0.1 keeps them local).
#           Prints the URL; without a display it serves until Ctrl+C.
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
want_mpd=0
want_web=0
for arg in "$@"; do
  case "$arg" in
    --mpd) want_mpd=1 ;;
    --web) want_web=1 ;;
    *) echo "usage: bash scripts/demo.sh [--mpd] [--web]" >&2; exit 2 ;;
  esac
done
if [ "$want_web" = 1 ]; then
  bind="${ZANDREL_BIND:-0.0.0.0}"
  server_args+=(--bind "$bind" --web "${ZANDREL_WEB_PORT:-8443}" --web-http "${ZANDREL_WEB_HTTP_PORT:-8080}")
fi
if [ "$want_mpd" = 1 ]; then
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
if [ "$want_web" = 1 ]; then
  for _ in $(seq 100); do
    grep -q '^web remote at ' "$log" && break
    sleep 0.05
  done
  url="$(sed -n 's/^web remote at //p' "$log" | head -n 1)"
  [ -n "$url" ] || { echo "zandrel-server did not start the web remote" >&2; cat "$log" >&2; exit 1; }
  if [ "$bind" = 0.0.0.0 ]; then
    # The address a phone on the same network reaches this machine by.
    lan="$(hostname -I 2>/dev/null | tr ' ' '\n' | grep -m1 -E '^[0-9]+\.' || true)"
    [ -n "$lan" ] && url="${url/0.0.0.0/$lan}" || url="${url/0.0.0.0/127.0.0.1}"
    echo "The server listens on every address of this machine: anyone on your network can use it."
  fi
  echo "Web remote: $url"
  echo "  The phone's browser warns about the certificate until it trusts this server's own"
  echo "  authority once: the page's Skin tab offers it for download (ca.crt)."
fi
echo "zandrel-server is listening on port $port; starting the client"
if [ -z "${DISPLAY:-}" ] && [ "$want_web" = 1 ]; then
  echo "No display is set: serving the web remote only (Ctrl+C ends it)."
  wait "$server"
  exit 0
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "No display is set: the client needs one (run it on a desktop, or under xvfb-run)." >&2
  exit 1
fi
"$bin/zandrel" --server 127.0.0.1 --port "$port"
