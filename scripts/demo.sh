#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in server with its demo library on
# 127.0.0.1 and the client connected to it. Ends the server when the client closes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
PORT="${ZANDREL_PORT:-7060}"
bin=build/bin
"$bin/zandrel-server" --port "$PORT" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 0.5
echo "zandrel-server is listening on 127.0.0.1:$PORT"
"$bin/zandrel" --server 127.0.0.1 --port "$PORT"
