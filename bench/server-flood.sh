#!/usr/bin/env bash
# Eight clients that ask the stand-in server for the library as fast as it takes their records
# and never read an answer, beside one normal client that asks for a refresh (800) every 100 ms.
# Reports the server's largest resident size and the normal client's refresh times (median,
# slowest). Targets: under 100 MB; every refresh answered within 200 ms. With --mpd the server
# drives a private MPD on a thousand written tracks instead of the simulated player.
#   bench/server-flood.sh [SECONDS] [FLOODERS] [--mpd]   (default 20 s, 8 clients)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
flooders="${2:-8}"
[ -x build/bin/zandrel-server ] || bash scripts/build.sh
work="$(mktemp -d)"
trap 'stop_private_mpd 2>/dev/null || true; rm -rf "$work"' EXIT
player=()
if [ "${3:-}" = "--mpd" ]; then
  source scripts/private-mpd.sh
  python3 scripts/make-music.py "$work/music" --tracks 1000 --seconds 1 >/dev/null
  start_private_mpd "$work/mpd" "$work/music"
  player=(--mpd "$MPD_SOCKET")
fi
python3 - "$seconds" "$flooders" build/bin/zandrel-server "${player[@]}" <<'PY'
import socket, struct, subprocess, sys, threading, time

seconds, flooders, server_bin, player = float(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4:]

def record(code, v1=0, v2=0):
    # Two empty texts, each the Unicode prefix and a length of 0.
    return struct.pack('<Hiii', 0, code, v1, v2) + b'\xff\xfe\xff\x00' * 2

def text_end(buf, pos):
    """The end of the archived string at pos, or None while it is incomplete."""
    unicode = buf[pos:pos + 3] == b'\xff\xfe\xff'
    if unicode:
        pos += 3
    if len(buf) < pos + 1:
        return None
    n, pos = buf[pos], pos + 1
    if n == 0xff:
        if len(buf) < pos + 2:
            return None
        n, pos = struct.unpack_from('<H', buf, pos)[0], pos + 2
        if n == 0xffff:
            if len(buf) < pos + 4:
                return None
            n, pos = struct.unpack_from('<I', buf, pos)[0], pos + 4
    end = pos + (2 * n if unicode else n)
    return end if len(buf) >= end else None

def records(buf):
    """Complete records at the front of buf as (code, v1, v2), and the bytes used."""
    out, pos = [], 0
    while len(buf) >= pos + 14:
        end = text_end(buf, pos + 14)
        end = text_end(buf, end) if end is not None else None
        if end is None:
            break
        _, code, v1, v2 = struct.unpack_from('<Hiii', buf, pos)
        out.append((code, v1, v2))
        pos = end
    return out, pos

server = subprocess.Popen([server_bin, '--port', '0'] + player, stdout=subprocess.PIPE, text=True)
try:
    line = server.stdout.readline()
    port = int(line.rsplit(':', 1)[1])
    stop = threading.Event()

    def flood():
        s = socket.create_connection(('127.0.0.1', port))
        s.setblocking(False)
        burst = record(1080) * 200
        while not stop.is_set():
            try:
                s.send(burst)
            except BlockingIOError:
                time.sleep(0.001)
            except OSError:
                break
        s.close()

    threads = [threading.Thread(target=flood) for _ in range(flooders)]
    for t in threads:
        t.start()

    normal = socket.create_connection(('127.0.0.1', port))
    normal.settimeout(5)
    buf = b''

    def until_state_end():
        global buf
        while True:
            got, used = records(buf)
            buf = buf[used:]
            for code, v1, v2 in got:
                if code == 300 and v2 == 12:
                    return
            buf += normal.recv(65536)

    until_state_end()  # the greeting
    times, peak = [], 0
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        start = time.monotonic()
        normal.sendall(record(800))
        until_state_end()
        times.append((time.monotonic() - start) * 1000)
        with open(f'/proc/{server.pid}/status') as status:
            for l in status:
                if l.startswith('VmRSS:'):
                    peak = max(peak, int(l.split()[1]))
        time.sleep(0.1)
    stop.set()
    for t in threads:
        t.join()
    times.sort()
    median, slowest = times[len(times) // 2], times[-1]
    print(f'{"MPD" if player else "simulated player"}: {flooders} never-reading clients, {len(times)} refreshes over {seconds:g} s: '
          f'server at most {peak / 1024:.1f} MB resident (target < 100: {"met" if peak < 100 * 1024 else "missed"}); '
          f'refresh median {median:.1f} ms, slowest {slowest:.1f} ms (target <= 200: {"met" if slowest <= 200 else "missed"})')
finally:
    server.terminate()
    server.wait()
PY
