#!/usr/bin/env bash
# The real client against the stand-in server with a large realistic library, on a virtual
# display of its own. Per library size it reports: the time from the connection coming up to the
# library loaded, the resident size when connected and after the load, and the longest time in
# which the window answered no event (the client's own 10 ms timer, read through ZANDREL_PROBE).
# Targets: no gap over 100 ms; resident size above the connected one at most 3 times the
# library's UTF-8 text.
#   bench/large-library.sh [TRACKS...]   (default: 100000 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
[ -x build/bin/zandrel ] && [ -x build/bin/zandrel-genlib ] || bash scripts/build.sh
bin=build/bin
. bench/display.sh

value() { sed -n "s/^$1 //p" "$2" 2>/dev/null | head -n 1; }

for tracks in "${sizes[@]}"; do
  lib="$scratch/library-$tracks.xml"
  "$bin/zandrel-genlib" realistic "$tracks" "$lib" 2>/dev/null
  text_bytes="$(stat -c %s "$lib")"

  "$bin/zandrel-server" --port 0 --library "$lib" >"$scratch/server.log" 2>&1 &
  server=$!
  pids+=($server)
  for _ in $(seq 600); do grep -q '^listening on ' "$scratch/server.log" && break; sleep 0.05; done
  port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$scratch/server.log" | head -n 1)"

  probe="$scratch/probe-$tracks"
  rm -rf "$scratch/config" "$scratch/runtime"
  mkdir -m 700 "$scratch/config" "$scratch/runtime"
  ZANDREL_PROBE="$probe" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
    "$bin/zandrel" --server 127.0.0.1 --port "$port" >"$scratch/client.log" 2>&1 &
  client=$!
  pids+=($client)
  loaded=""
  for _ in $(seq 1200); do
    if [ "$(value libraries "$probe")" = "1" ]; then loaded=yes; break; fi
    sleep 0.1
  done
  sleep 1 # what the views do once the library is in counts too
  if [ -z "$loaded" ]; then
    echo "$tracks tracks: the library did not arrive within 120 s"
  else
    connected="$(value connected_ms "$probe")"
    library="$(value library_ms "$probe")"
    gap="$(value gap_ms "$probe")"
    rss0="$(value rss_connected_bytes "$probe")"
    rss="$(value rss_bytes "$probe")"
    awk -v t="$tracks" -v text="$text_bytes" -v c="$connected" -v l="$library" -v g="$gap" -v r0="$rss0" -v r="$rss" 'BEGIN {
      printf "%d tracks (%.1f MB of UTF-8): connected to loaded %d ms; resident %.0f MB connected, %.0f MB after (%.2f x the text above it); longest gap %d ms (target <= 100): %s\n",
        t, text / 1e6, l - c, r0 / 1e6, r / 1e6, (r - r0) / text, g, (g <= 100 ? "met" : "missed")
    }'
  fi
  kill "$client" "$server" 2>/dev/null || true
  wait "$client" "$server" 2>/dev/null || true
done
