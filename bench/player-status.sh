#!/usr/bin/env bash
# Stops and restarts a private MPD under the MPD bridge with a client connected, ROUNDS times
# (default 5), and reports the time from MPD being asked to end to the client told "Player
# unavailable" (2020 with 1), and from MPD answering again to the client told that the player is
# back (2020 with 0). Targets: both within 1 s.
#   bench/player-status.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-5}"
[ -x build/bin/zandrel-server ] || bash scripts/build.sh
source scripts/private-mpd.sh
work="$(mktemp -d)"
trap 'stop_private_mpd; [ -n "${server:-}" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
python3 scripts/make-music.py "$work/music" --tracks 20 --seconds 1 >/dev/null
start_private_mpd "$work/mpd" "$work/music"
build/bin/zandrel-server --port 0 --mpd "$MPD_SOCKET" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 200); do grep -q '^listening on ' "$work/server.log" && break; sleep 0.02; done
port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/server.log" | head -n 1)"

# The client reads in the background and notes when each 2020 arrives.
python3 - "$port" "$work/events" <<'PY' &
import socket, struct, sys, time
port, out = int(sys.argv[1]), sys.argv[2]
s = socket.create_connection(('127.0.0.1', port))
buf = b''
def text_end(b, p):
    u = b[p:p + 3] == b'\xff\xfe\xff'
    p += 3 if u else 0
    if len(b) < p + 1: return None
    n, p = b[p], p + 1
    if n == 0xff:
        if len(b) < p + 2: return None
        n, p = struct.unpack_from('<H', b, p)[0], p + 2
        if n == 0xffff:
            if len(b) < p + 4: return None
            n, p = struct.unpack_from('<I', b, p)[0], p + 4
    e = p + (2 * n if u else n)
    return e if len(b) >= e else None
with open(out, 'w', buffering=1) as f:
    while True:
        data = s.recv(65536)
        if not data:
            break
        buf += data
        while len(buf) >= 14:
            e = text_end(buf, 14)
            e = text_end(buf, e) if e is not None else None
            if e is None:
                break
            _, code, v1, _ = struct.unpack_from('<Hiii', buf, 0)
            if code == 2020:
                f.write(f'{v1} {time.time() * 1000:.0f}\n')
            buf = buf[e:]
PY
reader=$!
sleep 0.5

now_ms() { date +%s%3N; }
lost=(); back=()
for i in $(seq "$rounds"); do
  count="$(wc -l <"$work/events")"
  stopped="$(now_ms)" # MPD's own shutdown counts too
  stop_private_mpd
  for _ in $(seq 300); do [ "$(wc -l <"$work/events")" -gt "$count" ] && break; sleep 0.01; done
  lost+=($(( $(tail -n 1 "$work/events" | cut -d' ' -f2) - stopped )))
  count="$(wc -l <"$work/events")"
  start_private_mpd "$work/mpd" "$work/music"
  answering="$(now_ms)" # start_private_mpd returns once MPD answers with its database read
  for _ in $(seq 300); do [ "$(wc -l <"$work/events")" -gt "$count" ] && break; sleep 0.01; done
  back+=($(( $(tail -n 1 "$work/events" | cut -d' ' -f2) - answering )))
done
kill "$reader" 2>/dev/null || true
report() {
  printf '%s\n' "${@:2}" | sort -n | awk -v what="$1" '{ t[NR] = $1 } END {
    printf "%s, %d rounds: median %d ms, worst %d ms (target <= 1000): %s\n", what, NR, t[int((NR + 1) / 2)], t[NR],
      (t[NR] <= 1000 ? "met" : "missed") }'
}
report "told unavailable after MPD was asked to end" "${lost[@]}"
report "told available after MPD answered" "${back[@]}"
grep -c 'player unavailable' "$work/server.log" | sed 's/^/server log: lines for a loss: /'
