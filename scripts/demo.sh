#!/usr/bin/env bash
# Installs what is missing, builds the two programs (nothing else), starts the stand-in server
# with its demo library on 127.0.0.1 and the client connected to it. Everything it started ends
# with it, however it ends: the client's window closed, this script ended (SIGTERM), Ctrl+C.
# ZANDREL_PORT picks the server's port (default 7060, where an installed client looks for "This
# computer"; any free one when 7060 is taken).
#   --mpd   a private MPD on generated music instead of the simulated player: its own folder,
#           socket and database, removed at the end; never the system's or the user's MPD.
#   --web   also the web remote, for a phone on the same network: HTTPS on ZANDREL_WEB_PORT
#           (default 8443), plain HTTP redirecting to it on ZANDREL_WEB_HTTP_PORT (default
#           8080), both ports on every address (ZANDREL_BIND=127.0.0.1 keeps them local).
#           Prints the URL; without a display it serves until Ctrl+C.
# ZANDREL_DEMO_BUILT=1 skips installing and building (the programs must be in build/bin, or in
# ZANDREL_BIN_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${ZANDREL_BIN_DIR:-build/bin}"
log=""
work=""
server=""
client=""
source scripts/private-mpd.sh
cleanup() {
  trap - EXIT INT TERM HUP
  local pid
  for pid in $client $server; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $client $server; do
    wait "$pid" 2>/dev/null || true
  done
  stop_private_mpd
  [ -n "$log" ] && rm -f "$log"
  [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT
# A signal ends the script through its exit, which runs the clean-up once.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

want_mpd=0
want_web=0
for arg in "$@"; do
  case "$arg" in
    --mpd) want_mpd=1 ;;
    --web) want_web=1 ;;
    *) echo "usage: bash scripts/demo.sh [--mpd] [--web]" >&2; exit 2 ;;
  esac
done
if [ "${ZANDREL_DEMO_BUILT:-}" != 1 ]; then
  bash scripts/install-deps.sh
  cmake --preset default >/dev/null
  # zandrel brings the skins and the server list it needs (the data target) with it.
  cmake --build --preset default --target zandrel zandrel-server
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "$want_web" != 1 ]; then
  echo "No display is set: the client needs one (run it on a desktop, or under xvfb-run)." >&2
  exit 1
fi
log="$(mktemp)"
port="${ZANDREL_PORT:-7060}"
server_args=()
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
# Starts the server on port $1; it prints "listening on HOST:PORT" once it accepts connections.
start_server() {
  "$bin/zandrel-server" --port "$1" "${server_args[@]}" >"$log" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    grep -q '^listening on ' "$log" && return 0
    kill -0 "$server" 2>/dev/null || { wait "$server" 2>/dev/null || true; server=""; return 1; }
    sleep 0.05
  done
  return 1
}
if ! start_server "$port"; then
  if [ -z "${ZANDREL_PORT:-}" ] && grep -q 'cannot listen' "$log"; then
    echo "Port $port is taken; the server takes a free one." >&2
    start_server 0 || { cat "$log" >&2; echo "zandrel-server did not start" >&2; exit 1; }
  else
    cat "$log" >&2
    echo "zandrel-server did not start" >&2
    exit 1
  fi
fi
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
echo "zandrel-server is listening on 127.0.0.1:$port; starting the client"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is set: serving the web remote only (Ctrl+C ends it)."
  wait "$server" || true
  exit 0
fi
# In the background, so that a signal reaches the traps at once rather than after the client.
"$bin/zandrel" --server 127.0.0.1 --port "$port" &
client=$!
wait "$client" || true
client=""
