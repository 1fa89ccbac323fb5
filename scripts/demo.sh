#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in server with its demo library on
# 127.0.0.1 and the client connected to it. Ends the server when the client closes.
# ZANDREL_PORT picks the server's port (default: any free one).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bin=build/bin
log="$(mktemp)"
"$bin/zandrel-server" --port "${ZANDREL_PORT:-0}" >"$log" &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$log"' EXIT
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
