#!/usr/bin/env bash
# Takes a screenshot of the real program's main window on a virtual display, connected to a
# stand-in server that this script starts (playing), and writes a PNG.
#   scripts/screenshot.sh [--skin NAME] [--screen main|playlists|maker] [--scale 1|2]
#                         [--zoom 1|2|3] [--shuffle] [--out FILE] [--server HOST --port N]
#                         [program options]
#     --skin     the skin to show (default Default_Skin)
#     --screen   the screen to show (default main)
#     --scale    the display's scale factor (GDK_SCALE; default 1)
#     --zoom     the program's own zoom of its window (the View menu's; default: the choice a
#                first start makes on the virtual display, 1x)
#     --shuffle  switch the player's shuffle on before the client connects
#     --out      where to write (default docs/screenshots/main.png)
#     --server/--port  use that server instead of starting one (--shuffle then does nothing)
# Builds first when the program is missing. Settings of a throw-away folder are used, so the
# user's own settings are neither read nor written.
set -euo pipefail
cd "$(dirname "$0")/.."
skin="Default_Skin"
screen="main"
scale=1
zoom=""
shuffle=0
out="docs/screenshots/main.png"
server=""
port=""
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --skin) skin="$2"; shift 2 ;;
    --screen) screen="$2"; shift 2 ;;
    --scale) scale="$2"; shift 2 ;;
    --zoom) zoom="$2"; shift 2 ;;
    --shuffle) shuffle=1; shift ;;
    --out) out="$2"; shift 2 ;;
    --server) server="$2"; shift 2 ;;
    --port) port="$2"; shift 2 ;;
    *) extra+=("$1"); shift ;;
  esac
done
if [ ! -x build/bin/zandrel ] || [ ! -x build/bin/zandrel-server ]; then
  bash scripts/build.sh
fi
mkdir -p "$(dirname "$out")"
scratch="$(mktemp -d)"
serverPid=""
cleanup() { [ -n "$serverPid" ] && kill "$serverPid" 2>/dev/null; rm -rf "$scratch"; }
trap cleanup EXIT

if [ -z "$server" ]; then
  # A few saved playlists, so that the playlists screen has something to show.
  mkdir "$scratch/playlists"
  n=0
  for title in "Road trip" "Sunday morning" "Late night" "Kitchen radio" "Rainy day"; do
    n=$((n + 1))
    printf '<Playlist id="%d" title="%s"><Item title="Neon Train" artist="Aurora Vale" album="Night Lines"/></Playlist>\n' \
      "$n" "$title" >"$scratch/playlists/playlist-$n.xml"
  done
  build/bin/zandrel-server --port 0 --play --playlists "$scratch/playlists" >"$scratch/server.log" 2>&1 &
  serverPid=$!
  for _ in $(seq 100); do grep -q '^listening on ' "$scratch/server.log" && break; sleep 0.05; done
  server=127.0.0.1
  port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$scratch/server.log" | head -n 1)"
  [ -n "$port" ] || { echo "the stand-in server did not start" >&2; exit 1; }
  if [ "$shuffle" = 1 ]; then
    # One record from a client of our own: player command 100, 40023 (shuffle on/off).
    python3 - "$port" <<'EOF'
import socket, struct, sys, time
record = struct.pack("<Hiii", 0, 100, 40023, 0) + b"\xff\xfe\xff\x00" * 2
with socket.create_connection(("127.0.0.1", int(sys.argv[1]))) as s:
    s.sendall(record)
    time.sleep(0.5)  # the server takes it before this client goes
EOF
  fi
fi

mkdir -m 700 "$scratch/config" "$scratch/runtime" "$scratch/config/Kelvane"
printf '[Misc]\nSkin=%s\n' "$skin" >"$scratch/config/Kelvane/Zandrel.conf"
display="1024x768x24"
if [ -n "$zoom" ]; then
  printf 'Zoom=%s\n' "$zoom" >>"$scratch/config/Kelvane/Zandrel.conf"
  display="1920x1200x24"
fi
connect=()
[ -n "$server" ] && connect+=(--server "$server")
[ -n "$port" ] && connect+=(--port "$port")
GDK_SCALE="$scale" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" XDG_CACHE_HOME="$scratch/cache" \
  timeout 60 xvfb-run -a -s "-screen 0 $display" \
  build/bin/zandrel "${connect[@]}" --screen "$screen" --screenshot "$out" \
  --screenshot-delay "${SCREENSHOT_DELAY_MS:-2500}" "${extra[@]}"
echo "wrote $out"
