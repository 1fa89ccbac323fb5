#!/usr/bin/env bash
# CPU cost of the idle-but-playing client: the client connected to the stand-in server while a
# track plays (title scrolling, clock ticking), measured over a window of seconds on a virtual
# display. Target: under 1 % of one core, at every zoom.
#   bench/client-cpu.sh [SECONDS] [ZOOM]   (default 20 seconds, zoom 1; 2 and 3 enlarge the window)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
zoom="${2:-1}"
[ -x build/bin/zandrel ] || bash scripts/build.sh
bin=build/bin
# A window zoomed 3x is taller than the usual display.
bench_screen=800x600x24
[ "$zoom" = 1 ] || bench_screen=1920x1200x24
. bench/display.sh

"$bin/zandrel-server" --port 0 --play >"$scratch/server.log" &
pids+=($!)
for _ in $(seq 100); do grep -q '^listening on ' "$scratch/server.log" && break; sleep 0.05; done
port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$scratch/server.log" | head -n 1)"

mkdir -m 700 "$scratch/config" "$scratch/runtime"
mkdir -p "$scratch/config/Kelvane"
printf '[Misc]\nZoom=%s\n' "$zoom" >"$scratch/config/Kelvane/Zandrel.conf"
XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
  "$bin/zandrel" --server 127.0.0.1 --port "$port" >/dev/null 2>&1 &
client=$!
pids+=($client)
sleep 3 # start-up, connecting and the first library load are not what is measured

ticks() { awk '{print $14 + $15}' "/proc/$client/stat"; }
hz="$(getconf CLK_TCK)"
before="$(ticks)"
sleep "$seconds"
after="$(ticks)"
awk -v a="$after" -v b="$before" -v hz="$hz" -v s="$seconds" -v z="$zoom" 'BEGIN {
  pct = (a - b) / hz / s * 100
  printf "client CPU while playing at zoom %d: %.2f %% of one core over %d s (target < 1 %%): %s\n", z, pct, s, (pct < 1 ? "met" : "missed")
}'
