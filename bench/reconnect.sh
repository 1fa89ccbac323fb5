#!/usr/bin/env bash
# Restarts the stand-in server under a running client (automatic connection on) and measures,
# per restart, the time from the server's port opening to the client being connected and
# synchronised again (the last record of the server's first answers handled). Reports the median
# and the worst of the restarts. Target: at most 2 s.
#   bench/reconnect.sh [RESTARTS]   (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
restarts="${1:-20}"
[ -x build/bin/zandrel ] || bash scripts/build.sh
bin=build/bin
. bench/display.sh

now_ms() { date +%s%3N; }
value() { sed -n "s/^$1 //p" "$2" 2>/dev/null | head -n 1; }

# Starts the server on port $1 (0: any) and waits until it listens; sets $server and $port.
start_server() {
  : >"$scratch/server.log"
  "$bin/zandrel-server" --port "$1" >"$scratch/server.log" 2>&1 &
  server=$!
  pids+=($server)
  for _ in $(seq 400); do grep -q '^listening on ' "$scratch/server.log" && break; sleep 0.005; done
  port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$scratch/server.log" | head -n 1)"
}

start_server 0
mkdir -m 700 "$scratch/config" "$scratch/runtime"
mkdir -p "$scratch/config/Kelvane"
printf '[Cnct]\nAutoConn=1\n' >"$scratch/config/Kelvane/Zandrel.conf"
probe="$scratch/probe"
ZANDREL_PROBE="$probe" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
  "$bin/zandrel" --server 127.0.0.1 --port "$port" >"$scratch/client.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ "$(value connections "$probe")" = "1" ] && break; sleep 0.05; done
sleep 1

times=()
for i in $(seq "$restarts"); do
  before="$(value connections "$probe")"
  kill "$server"
  wait "$server" 2>/dev/null || true
  sleep 0.$((RANDOM % 9 + 1)) # the server is away for a moment
  start_server "$port"
  opened="$(now_ms)"
  # Connected again, then quiet for 300 ms: the last record handled is the end of the sync.
  for _ in $(seq 1000); do [ "$(value connections "$probe")" -gt "$before" ] && break; sleep 0.01; done
  last=""
  for _ in $(seq 300); do
    record="$(value record_epoch_ms "$probe")"
    [ -n "$last" ] && [ "$record" = "$last" ] && [ $(( $(now_ms) - record )) -ge 300 ] && break
    last="$record"
    sleep 0.05
  done
  times+=($(( record - opened )))
done
printf '%s\n' "${times[@]}" | sort -n | awk -v n="$restarts" '{ t[NR] = $1 } END {
  median = (n % 2) ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2
  printf "reconnected and synchronised after the port opened, %d restarts: median %d ms, worst %d ms (target <= 2000): %s\n",
    n, median, t[n], (t[n] <= 2000 ? "met" : "missed")
}'
