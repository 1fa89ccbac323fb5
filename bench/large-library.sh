#!/usr/bin/env bash
# The real client against the stand-in server with a large realistic library (names of real
# lengths: a 1M-track library is near 65 MB of UTF-8, 30,000 artists), on a virtual display of
# its own. Per library size it reports:
#   - connected to the library shown (the client's probe: the 1080 handled, the tree's first
#     artists in), beside pugixml's bare parse of the same text in a fresh process (both cold):
#     the text the client gets, fetched from the server first (the server adds each track's
#     duration and key to its file, about three times its size); the file's parse is shown too;
#   - the longest time the window took to answer, measured from outside as a window manager
#     does (_NET_WM_PING every 10 ms, bench/tools/WmPing.cpp) while the library arrives, and
#     while the user searches (the maker opened, Ctrl+F, two letters, the field cleared, two
#     more letters, typed with xdotool) — and the client's own 10 ms timer beside the first;
#   - the resident size above the connected one, after the load and at its peak, beside the
#     resident size of pugixml's own document of that text.
# Targets: no answer slower than 100 ms; shown at most 4x the bare parse; resident above
# connected at most 1.1x the bare document, peak included.
#   bench/large-library.sh [TRACKS...]   (default: 100000 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
bin=build/bin
[ -x $bin/zandrel ] && [ -x $bin/zandrel-genlib ] && [ -x $bin/zandrel-wmping ] || bash scripts/build.sh
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/install-deps.sh)"; exit 1; }
. bench/display.sh

value() { sed -n "s/^$1 //p" "$2" 2>/dev/null | head -n 1; }
now_ms() { date +%s%3N; }
# The slowest answer among the pings sent from $2 to $3 (epoch ms) in the ping log $1.
slowest() { awk -v a="$2" -v b="$3" '$1 >= a && $1 <= b && $2 > m { m = $2 } END { print m + 0 }' "$1"; }
peak_bytes() { awk '/^VmHWM:/ { print $2 * 1024 }' "/proc/$1/status" 2>/dev/null || echo 0; }

for tracks in "${sizes[@]}"; do
  lib="$scratch/library-$tracks.xml"
  "$bin/zandrel-genlib" realistic "$tracks" "$lib" 2>/dev/null
  text_bytes="$(stat -c %s "$lib")"
  "$bin/zandrel-genlib" parse "$lib" >"$scratch/bare-file"
  file_ms="$(value parse_ms "$scratch/bare-file")"

  "$bin/zandrel-server" --port 0 --library "$lib" >"$scratch/server.log" 2>&1 &
  server=$!
  pids+=($server)
  for _ in $(seq 1200); do grep -q '^listening on ' "$scratch/server.log" && break; sleep 0.05; done
  port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$scratch/server.log" | head -n 1)"
  python3 bench/tools/fetch-library.py "$port" 1 --save "$scratch/sent.xml" >/dev/null
  sent_bytes="$(stat -c %s "$scratch/sent.xml")"
  "$bin/zandrel-genlib" parse "$scratch/sent.xml" >"$scratch/bare"
  rm -f "$scratch/sent.xml"
  bare_ms="$(value parse_ms "$scratch/bare")"
  bare_doc="$(value document_bytes "$scratch/bare")"

  probe="$scratch/probe-$tracks"
  pings="$scratch/pings-$tracks"
  rm -rf "$scratch/config" "$scratch/runtime"
  mkdir -m 700 "$scratch/config" "$scratch/runtime"
  ZANDREL_PROBE="$probe" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
    "$bin/zandrel" --server 127.0.0.1 --port "$port" >"$scratch/client.log" 2>&1 &
  client=$!
  pids+=($client)
  "$bin/zandrel-wmping" Zandrel >"$pings" 2>"$scratch/wmping.log" &
  pinger=$!
  pids+=($pinger)
  loaded=""
  for _ in $(seq 1200); do
    if [ "$(value libraries "$probe")" = "1" ]; then loaded=yes; break; fi
    sleep 0.1
  done
  sleep 2 # what the views do once the library is in (the rest of the tree) counts too
  if [ -z "$loaded" ]; then
    echo "$tracks tracks: the library did not arrive within 120 s"
  else
    connected="$(value connected_ms "$probe")"
    library="$(value library_ms "$probe")"
    gap="$(value gap_ms "$probe")"
    rss0="$(value rss_connected_bytes "$probe")"
    rss="$(value rss_bytes "$probe")"
    arrival_from="$(value connected_epoch_ms "$probe")"
    arrival="$(slowest "$pings" "$arrival_from" "$(now_ms)")"

    # The search, as a user does it: the maker (the bar's second button), Ctrl+F, "an", cleared, "er".
    window="$(xdotool search --onlyvisible --name '^Zandrel( - .*)?$' | head -n 1)"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    search_from="$(now_ms)"
    xdotool mousemove --window "$window" 90 $((HEIGHT - 10)) click 1
    sleep 1
    xdotool key --window "$window" ctrl+f
    sleep 0.5
    xdotool type --delay 150 an
    sleep 1.5
    xdotool key --delay 150 BackSpace BackSpace
    sleep 1.5
    xdotool type --delay 150 er
    sleep 1.5
    search="$(slowest "$pings" "$search_from" "$(now_ms)")"
    peak="$(peak_bytes "$client")"
    # LARGE_LIBRARY_KEEP=DIR keeps the pings, the probe and a picture of the search in DIR.
    if [ -n "${LARGE_LIBRARY_KEEP:-}" ]; then
      mkdir -p "$LARGE_LIBRARY_KEEP"
      cp "$pings" "$probe" "$scratch/wmping.log" "$scratch/client.log" "$LARGE_LIBRARY_KEEP/"
      echo "arrival_from $arrival_from search_from $search_from" >"$LARGE_LIBRARY_KEEP/marks-$tracks"
      xwd -silent -root | convert xwd:- -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$LARGE_LIBRARY_KEEP/search-$tracks.png" 2>/dev/null || true
    fi

    awk -v t="$tracks" -v text="$text_bytes" -v sent="$sent_bytes" -v file="$file_ms" -v c="$connected" -v l="$library" -v bare="$bare_ms" \
        -v g="$gap" -v a="$arrival" -v s="$search" -v r0="$rss0" -v r="$rss" -v p="$peak" -v doc="$bare_doc" 'BEGIN {
      printf "%d tracks (a file of %.1f MB of UTF-8; the client gets %.1f MB)\n", t, text / 1e6, sent / 1e6
      printf "  connected to shown %d ms, bare parse of that text %d ms: %.1f x (target <= 4); of the file %d ms\n",
        l - c, bare, (l - c) / (bare > 0 ? bare : 1), file
      printf "  slowest answer while arriving %d ms (own timer %d ms), while searching %d ms (target <= 100): %s\n",
        a, g, s, (a <= 100 && s <= 100 ? "met" : "missed")
      printf "  resident above connected %.0f MB after the load, %.0f MB at the peak; bare document %.0f MB: %.2f x, peak %.2f x (target <= 1.1)\n",
        (r - r0) / 1e6, (p - r0) / 1e6, doc / 1e6, (r - r0) / doc, (p - r0) / doc
    }'
  fi
  kill "$pinger" "$client" "$server" 2>/dev/null || true
  wait "$pinger" "$client" "$server" 2>/dev/null || true
done
