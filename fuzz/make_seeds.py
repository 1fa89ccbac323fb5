#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/TARGET/seed-*, and their
dictionaries (the words of each input format) into fuzz/TARGET.dict.

The seeds are well-formed inputs of every kind a target reads, so that fuzzing starts from
records, libraries, updates and files that reach deep into the parsers; libFuzzer mutates them
from there. Records and texts the stand-in server really sends are taken from a session with
build/bin/zandrel-server or build-asan/bin/zandrel-server (build one first; its playlist stamps
differ from run to run). Standard library only. `scripts/fuzz.sh --merge` keeps these seeds beside
the findings that add coverage.

    python3 fuzz/make_seeds.py
"""
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")

# Message codes (link/MsgCodes.h).
PLAYER_COMMAND, SLIDER, EQ_VALUE, EQ_PRESET, PLAY_ITEM, LOAD_SAVED, REFRESH = 100, 200, 300, 400, 500, 700, 800
REPEAT_SHUFFLE, STREAM_FORMAT, CURRENT_INDEX, REMOVE_ITEM, AUTO_REFRESH, VOLUME_BALANCE = 1001, 1002, 1003, 1005, 1006, 1007
ZONE_LIST, SELECT_ZONES, GET_ARTIST, MOVE_ITEM, GET_ARTIST_FOR_EDITOR = 1008, 1009, 1010, 1015, 1020
ARTIST_DATA, ARTIST_FOR_EDITOR, PLAY_LIST, SAVE_PLAYLIST, PLAYLIST_CONTENT, PLAYLIST_SAVED = 1030, 1040, 1050, 1051, 1060, 1070
LIBRARY, GET_PLAYLIST, STATE_STAMPS, LIBRARY_UPDATE, STOPPED, PLAYING, PAUSED = 1080, 1085, 1090, 1095, 1096, 1097, 1098


def png(width, height, colour=(200, 40, 40), alpha=False):
    """A small PNG of one colour (8-bit RGB or RGBA), written with zlib."""
    import zlib
    channels = 4 if alpha else 3
    pixel = bytes(colour) + (b"\x80" if alpha else b"")
    raw = b"".join(b"\x00" + pixel * width for _ in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


def art_seeds():
    """Pictures as a server may send them: good ones, a cut one, and headers that announce more
    than the limits take. The JPEG seed (seed-jpeg, made by wxImage) is kept as committed."""
    t = "fuzz-art-image"
    write(t, "png", png(8, 6))
    write(t, "png-alpha", png(5, 5, alpha=True))
    write(t, "png-large", png(700, 2))
    write(t, "png-cut", png(16, 16)[:60])
    huge = png(1, 1)
    write(t, "png-huge-header", huge[:16] + struct.pack(">II", 10000, 10000) + huge[24:])
    write(t, "jpeg-huge-header", b"\xff\xd8\xff\xc0\x00\x11\x08\x27\x10\x27\x10\x03\x01\x22\x00"
                                  b"\x02\x11\x01\x03\x11\x01\xff\xd9")


def length_prefix(n):
    if n < 255:
        return bytes([n])
    if n < 65534:
        return b"\xff" + struct.pack("<H", n)
    return b"\xff\xff\xff" + struct.pack("<I", n)


def archived(text, eight_bit=False):
    if eight_bit:
        data = text.encode("cp1252")
        return length_prefix(len(data)) + data
    data = text.encode("utf-16-le")
    return b"\xff\xfe\xff" + length_prefix(len(data) // 2) + data


def record(code, v1=0, v2=0, t1="", t2="", end=0, eight_bit=False):
    return (struct.pack("<HIii", end, code & 0xFFFFFFFF, v1, v2) + archived(t1, eight_bit) +
            archived(t2, eight_bit))


def parse_records(data):
    """Splits a record stream into (code, v1, v2, text1, text2) tuples; stops at a partial one."""
    out, pos = [], 0

    def text(pos):
        unicode = data[pos:pos + 3] == b"\xff\xfe\xff"
        if unicode:
            pos += 3
        n = data[pos]
        pos += 1
        if n == 0xFF:
            n = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            if n == 0xFFFF:
                n = struct.unpack_from("<I", data, pos)[0]
                pos += 4
        size = 2 * n if unicode else n
        raw = data[pos:pos + size]
        if len(raw) < size:
            raise IndexError
        return (raw.decode("utf-16-le") if unicode else raw.decode("cp1252", "replace")), pos + size

    while pos + 14 <= len(data):
        try:
            end, code, v1, v2 = struct.unpack_from("<HIii", data, pos)
            t1, p = text(pos + 14)
            t2, p = text(p)
        except (IndexError, struct.error):
            break
        out.append((end, code, v1, v2, t1, t2))
        pos = p
    return out


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def dict_entry(data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    return '"' + "".join(chr(b) if 32 <= b < 127 and chr(b) not in '"\\' else "\\x%02x" % b for b in data) + '"'


def write_dict(target, words):
    lines = ["# The words of the input format of " + target + " (written by fuzz/make_seeds.py)."]
    seen = set()
    for w in words:
        e = dict_entry(w)
        if e not in seen:
            seen.add(e)
            lines.append(e)
    with open(os.path.join(ROOT, "fuzz", target + ".dict"), "w") as f:
        f.write("\n".join(lines) + "\n")


XML_WORDS = ["<ZandrelMedia", "</ZandrelMedia>", "<Music>", "</Music>", "<Music/>", "<Playlists>", "</Playlists>",
             "<Playlists/>", "<Artist", "</Artist>", "<Album", "</Album>", "<Track", "<Playlist", "</Playlist>",
             "<Item", "<ZNuItems", "</ZNuItems>", "<Servers>", "<Server", " name=\"", " title=\"", " trk=\"",
             " id=\"", " artist=\"", " album=\"", " length=\"", " address=\"", " alias=\"", " preference=\"",
             "\"/>", "\">", "/>", "&amp;", "&lt;", "&quot;", "&#", "<![CDATA[", "]]>", "<!--", "-->",
             "<?xml version=\"1.0\"?>", "<!DOCTYPE", "encoding=\"UTF-8\""]


def code_words():
    codes = [0, 100, 200, 300, 400, 500, 700, 800, 1001, 1002, 1003, 1005, 1006, 1007, 1008, 1009, 1010, 1015,
             1020, 1030, 1040, 1050, 1051, 1060, 1070, 1080, 1085, 1090, 1095, 1096, 1097, 1098]
    words = [b"\x00\x00" + struct.pack("<I", c) for c in codes]
    words += [b"\xff\xfe\xff", b"\xff\xfe\xff\x00", b"\xff\xff\x00", b"\xff\xff\xff\xff\xff\xff\x7f",
              struct.pack("<i", -1), struct.pack("<i", 2**31 - 1), struct.pack("<i", -2**31), b"\x01\x00"]
    # Texts on the wire are UTF-16LE.
    words += [w.encode("utf-16-le") for w in XML_WORDS + [":1:", ":0:"]]
    return words


def bmp(width, height, bpp, compression=0, colours=0, data=None, info=40, masks=None):
    """A BMP file: file header, info header of `info` bytes, palette or masks, pixel rows."""
    row = ((abs(width) * bpp + 31) // 32) * 4
    if data is None:
        data = bytes((i * 37) & 0xFF for i in range(row * abs(height)))
    palette = b"".join(struct.pack("<BBBB", (i * 50) & 0xFF, (i * 90) & 0xFF, (i * 20) & 0xFF, 0)
                       for i in range(colours or (1 << bpp if bpp <= 8 else 0)))
    if info == 12:
        header = struct.pack("<IHHHH", 12, width, height, 1, bpp)
        palette = b"".join(p[:3] for p in (palette[i:i + 4] for i in range(0, len(palette), 4)))
    else:
        header = struct.pack("<IiiHHIIiiII", info, width, height, 1, bpp, compression, len(data), 2835, 2835,
                             colours, 0)
        extra = masks or b""
        header += extra + b"\0" * max(0, info - len(header) - len(extra))
        palette = (masks if masks and info == 40 else b"") + palette
    offset = 14 + len(header) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + palette + data


def server_session():
    """What the stand-in server sends a client that asks for everything: the records in order."""
    for folder in ("build", "build-asan"):
        server = os.path.join(ROOT, folder, "bin", "zandrel-server")
        if os.access(server, os.X_OK):
            break
    else:
        sys.exit("build the stand-in server first (bash scripts/build.sh)")
    proc = subprocess.Popen([server, "--port", "0", "--play"], stdout=subprocess.PIPE, text=True)
    try:
        line = proc.stdout.readline()
        port = int(re.search(r":(\d+)$", line.strip()).group(1))
        s = socket.create_connection(("127.0.0.1", port))
        s.sendall(record(LIBRARY) + record(GET_PLAYLIST) + record(GET_ARTIST, t1="Aurora Vale") +
                  record(GET_ARTIST_FOR_EDITOR, 3, 0, "Café Ñandú"))
        s.settimeout(0.5)
        data = b""
        deadline = time.time() + 3
        while time.time() < deadline:
            try:
                chunk = s.recv(1 << 20)
            except socket.timeout:
                break
            if not chunk:
                break
            data += chunk
        s.close()
        return data
    finally:
        proc.terminate()
        proc.wait()


MPD_CONF = """music_directory "{music}"
playlist_directory "{dir}/playlists"
db_file "{dir}/db"
state_file "{dir}/state"
log_file "{dir}/log"
bind_to_address "{dir}/socket"
auto_update "no"
zeroconf_enabled "no"
audio_output {{
  type "null"
  name "Null One"
  mixer_type "software"
}}
audio_output {{
  type "null"
  name "Null: Two"
  mixer_type "software"
}}
"""


def mpd_command(path, commands):
    """Sends commands to the MPD at `path`; returns its answers' text."""
    s = socket.socket(socket.AF_UNIX)
    s.connect(path)
    f = s.makefile("rwb")
    f.readline()
    out = []
    for c in commands:
        f.write(c.encode() + b"\n")
        f.flush()
        while True:
            line = f.readline()
            out.append(line)
            if not line or line == b"OK\n" or line.startswith(b"ACK"):
                break
    s.close()
    return b"".join(out)


class RecordingProxy:
    """Stands between a client and MPD on a Unix socket of its own and keeps every exchange:
    the command (each line of a command list) and MPD's whole answer, in the order the answers
    ended."""

    def __init__(self, path, mpd):
        self.path, self.mpd = path, mpd
        self.exchanges = []
        self.lock = threading.Lock()
        self.listener = socket.socket(socket.AF_UNIX)
        self.listener.bind(path)
        self.listener.listen(16)
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self.serve, args=(client,), daemon=True).start()

    def serve(self, client):
        server = socket.socket(socket.AF_UNIX)
        server.connect(self.mpd)
        pending, done = [], threading.Event()

        def upstream():
            # Each command is noted before MPD gets it, so that its answer finds it.
            buf, in_list = b"", None
            while True:
                try:
                    data = client.recv(65536)
                except OSError:
                    data = b""
                if not data:
                    break
                buf += data
                while b"\n" in buf:
                    line, buf = buf.split(b"\n", 1)
                    if line in (b"command_list_begin", b"command_list_ok_begin"):
                        in_list = [line]
                    elif in_list is not None:
                        in_list.append(line)
                        if line == b"command_list_end":
                            with self.lock:
                                pending.append(in_list)
                            in_list = None
                    else:
                        with self.lock:
                            pending.append([line])
                try:
                    server.sendall(data)
                except OSError:
                    break
            done.set()

        threading.Thread(target=upstream, daemon=True).start()
        server.settimeout(0.2)
        buf, answer, greeted = b"", b"", False
        while True:
            try:
                data = server.recv(65536)
            except socket.timeout:
                with self.lock:
                    if done.is_set() and not pending:
                        break
                continue
            if not data:
                break
            try:
                client.sendall(data)
            except OSError:
                pass  # the client gave up on the answer; it is still kept whole
            buf += data
            while b"\n" in buf:
                line, buf = buf.split(b"\n", 1)
                if not greeted:
                    greeted = True
                    continue
                answer += line + b"\n"
                if line == b"OK" or line.startswith(b"ACK"):
                    with self.lock:
                        command = pending.pop(0) if pending else [b"?"]
                        self.exchanges.append((command, answer))
                    answer = b""
        server.close()
        client.close()

    def script(self, keep=None, skip=()):
        """The exchanges whose command starts with a word of `keep` (all when None), but not
        with one of `skip`."""
        out = b""
        with self.lock:
            for command, answer in self.exchanges:
                if keep and not any(command[0].startswith(k.encode()) for k in keep):
                    continue
                if any(command[0].startswith(k.encode()) for k in skip):
                    continue
                out += b"".join(b"> " + line + b"\n" for line in command) + answer
        # The test music's longest title (scripts/make-music.py) is cut to half: still more
        # than libmpdclient reads in one line, and the seeds stay small.
        long_title = ("A very long title " * 600)[:10000].encode()
        return out.replace(long_title, long_title[:5000])


def mpd_sessions():
    """What a private MPD with the test music answers the stand-in server (its start, a client
    that asks for the library, an artist, zones and a save, once eager and once lazy), as the
    scripts of fuzz-mpd-replies; None when MPD or the server is not there."""
    server = next((os.path.join(ROOT, d, "bin", "zandrel-server") for d in ("build", "build-asan")
                   if os.access(os.path.join(ROOT, d, "bin", "zandrel-server"), os.X_OK)), None)
    if not server or not shutil.which("mpd"):
        return None
    work = tempfile.mkdtemp(prefix="zandrel-seeds-mpd-")
    env = {k: v for k, v in os.environ.items() if k not in ("MPD_HOST", "MPD_PORT")}
    mpd = None
    try:
        music = os.path.join(work, "music")
        subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "make-music.py"), music], check=True,
                       stdout=subprocess.DEVNULL)
        os.makedirs(os.path.join(work, "playlists"))
        with open(os.path.join(work, "mpd.conf"), "w") as f:
            f.write(MPD_CONF.format(music=music, dir=work))
        sock = os.path.join(work, "socket")
        mpd = subprocess.Popen(["mpd", "--no-daemon", os.path.join(work, "mpd.conf")], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(300):
            time.sleep(0.1)
            if os.path.exists(sock):
                answer = mpd_command(sock, ["status", "stats"])
                if b"updating_db" not in answer and re.search(rb"songs: [1-9]", answer):
                    break
        mpd_command(sock, ['add ""', "play 2", 'save "Mix"', 'save "Road: trip"'])
        scripts = []
        for lazy in (False, True):
            proxy_path = os.path.join(work, "proxy-%d" % lazy)
            proxy = RecordingProxy(proxy_path, sock)
            args = [server, "--port", "0", "--mpd", proxy_path] + (["--lazy"] if lazy else [])
            proc = subprocess.Popen(args, stdout=subprocess.PIPE, text=True, env=env)
            try:
                port = int(re.search(r":(\d+)$", proc.stdout.readline().strip()).group(1))
                c = socket.create_connection(("127.0.0.1", port))
                c.sendall(record(LIBRARY) + record(GET_PLAYLIST) + record(GET_ARTIST, t1="Zo\u00eb K\u0151v\u00e1ri") +
                          record(SELECT_ZONES, 0, 0, "Null One:0:Null; Two:0:", "Null; Two") +
                          record(SAVE_PLAYLIST, 0, 0, '<Playlist><Item title="H\u00f3" artist="Zo\u00eb K\u0151v\u00e1ri" '
                                 'album="\u00dcnnepek"/></Playlist>', "Mix") + record(REFRESH))
                c.settimeout(1.5)
                try:
                    while c.recv(1 << 20):
                        pass
                except socket.timeout:
                    pass
                c.close()
            finally:
                proc.terminate()
                proc.wait()
            time.sleep(0.3)
            scripts.append(proxy)
        return scripts
    finally:
        if mpd:
            mpd.terminate()
            mpd.wait()
        shutil.rmtree(work, ignore_errors=True)


def mpd_seeds():
    sessions = mpd_sessions()
    if sessions is None:
        print("make_seeds: no MPD or no zandrel-server; the seeds of fuzz-mpd-replies stay as they are")
        return
    eager, lazy = sessions
    target = "fuzz-mpd-replies"
    # First byte: MPD's version; second: the steps (fuzz/FuzzMpdReplies.cpp).
    # Every step, without the listings' ways round a song too long for libmpdclient.
    first = ["lsinfo", 'playlistinfo "0:18"', 'playlistinfo "18', 'playlistinfo "27', 'playlistinfo "3']
    write(target, "session", b"\x00\x3f" + eager.script(skip=first))
    write(target, "session-old-mpd", b"\x02\x3f" + eager.script(skip=first))
    steps = [(0x01, "status", ["status"]), (0x02, "database", ["stats", "listallinfo", "lsinfo", "tagtypes"]),
             (0x04, "queue", ["status", "playlistinfo", "tagtypes"]), (0x10, "zones", ["outputs", "enableoutput", "disableoutput"]),
             (0x20, "playlists", ["listplaylists", "rm", "command_list"])]
    for bit, name, keep in steps:
        write(target, name, bytes([0, bit]) + eager.script(keep))
    write(target, "artist", b"\x00\x08" + lazy.script(["find", "search"]))
    write_dict(target, [b"> ", b"OK\n", b"ACK [50@0] {} No such file\n", b"list_OK\n"] +
               [w + b": " for w in (b"file", b"directory", b"playlist", b"Artist", b"AlbumArtist", b"Album", b"Title",
                                    b"Track", b"Disc", b"Time", b"duration", b"Last-Modified", b"outputid",
                                    b"outputname", b"outputenabled", b"volume", b"repeat", b"random", b"state",
                                    b"song", b"elapsed", b"time", b"bitrate", b"audio", b"playlistlength",
                                    b"updating_db", b"db_update", b"songs")] +
               [b"play", b"pause", b"stop", b"44100:24:2", b"4294967295", b"-1", b"1e308"])


def main():
    art_seeds()
    mpd_seeds()
    session = server_session()
    records = parse_records(session)
    by_code = {}
    for r in records:
        by_code.setdefault(r[1], r)
    library_xml = by_code[LIBRARY][4]
    playlist_xml = by_code[PLAYLIST_CONTENT][4]
    artist_name, artist_xml = by_code[ARTIST_DATA][4], by_code[ARTIST_DATA][5]

    # --- the document's read loop: what a server sends (first byte: flags) ---------------------
    docs = ["fuzz-doc-dispatch", "fuzz-frame-dispatch"]
    for doc in docs:
        write(doc, "session", b"\x00" + session)
        write(doc, "session-closed-two-parts", b"\x03" + session)
    # Texts from 1280 bytes on go to the worker thread, as large texts do.
    write("fuzz-doc-dispatch", "session-worker", bytes([40 << 2]) + session)
    small = [
        record(STATE_STAMPS, 0, 0, "lib-1", "t-1"), record(STATE_STAMPS, 0, 0, "", "1"),
        record(REPEAT_SHUFFLE, 1, 0), record(STREAM_FORMAT, 44, 320), record(CURRENT_INDEX, 2),
        record(CURRENT_INDEX, -1), record(REMOVE_ITEM, 3), record(AUTO_REFRESH, 1, 250),
        record(VOLUME_BALANCE, 200, -20), record(ZONE_LIST, 0, 0, "Kitchen:1:Patio:0:", "Kitchen"),
        record(ZONE_LIST, 0, 0, "A:1:B", "Z"), record(PLAYING, 12, 240), record(PLAYING, 0, -1),
        record(PAUSED, 30, 240), record(STOPPED), record(PLAYLIST_SAVED, 0, 7, "Mix"),
        record(PLAYLIST_SAVED, 1, 0, "Mix", "A playlist of that title cannot be saved."),
        record(ARTIST_DATA, 0, 0, artist_name, artist_xml),
        record(ARTIST_FOR_EDITOR, 2, 0, artist_name, artist_xml),
        record(LIBRARY_UPDATE, 0, 0,
               '<ZandrelMedia><Music><Artist name="New One"><Album title="Debut"><Track title="First" trk="1"/>'
               '</Album></Artist><Artist name="' + artist_name.replace("&", "&amp;") + '"><Album title="Extra">'
               '<Track title="Bonus" trk="9"/></Album></Artist></Music><Playlists><Playlist title="Mix" id="7"/>'
               '</Playlists></ZandrelMedia>', "lib-2"),
        record(PLAYLIST_CONTENT, 0, 0, '<ZNuItems id="t-2"><Item id="0" title="A - B"/><Item id="1" title="C"/></ZNuItems>'),
        record(LIBRARY, 0, 0, '<ZandrelMedia id="lib-1"><Playlists/><Music/></ZandrelMedia>'),
    ] + [record(EQ_VALUE, v, i) for i, v in enumerate([10, 20, 30, 40, 50, 60, 63, 0, 5, 15, 32, 1, 0])]
    for i, r in enumerate(small):
        for doc in docs:
            write(doc, "record-%02d" % i, b"\x01" + r)
    for doc in docs:
        write(doc, "all-small", b"\x00" + b"".join(small))
        write(doc, "eight-bit", b"\x00" + record(STATE_STAMPS, 0, 0, "lib-\xe9", "t", eight_bit=True) +
              record(ZONE_LIST, 0, 0, "K\xfcche:1:", "K\xfcche", eight_bit=True))
        write(doc, "end-record", b"\x00" + record(STATE_STAMPS, 0, 0, "a", "b") + record(0, end=1))
        write(doc, "partial", b"\x01" + record(STATE_STAMPS, 0, 0, "lib-1", "t-1")[:-3])

    # --- the library: whole text, then operations -------------------------------------------------
    lib = "fuzz-media-library"
    update_xml = parse_records(small[19])[0][4]  # the LIBRARY_UPDATE record above
    write(lib, "library", library_xml)
    write(lib, "merge", library_xml + "\0U" + update_xml)
    write(lib, "replace", library_xml + "\0A" + artist_name + "\n" + artist_xml)
    write(lib, "drop", library_xml + "\0D\0S" + artist_name + "\nx\ny")
    write(lib, "id", library_xml + "\0Ilib-2\0Ilib-2")
    write(lib, "sequence", library_xml + "\0U" + update_xml + "\0D\0A" + artist_name + "\n" + artist_xml +
          "\0U" + update_xml + "\0L" + library_xml + "\0D")
    write(lib, "many-albums", '<ZandrelMedia id="x"><Playlists/><Music><Artist name="A">' +
          "".join('<Album title="%d"><Track title="t" trk="1"/></Album>' % i for i in range(20)) +
          '</Artist></Music></ZandrelMedia>\0U<U><Music><Artist name="A">' +
          "".join('<Album title="%d"><Track title="u" trk="2"/></Album>' % i for i in range(0, 40, 2)) +
          '</Artist></Music><Playlists/></U>')

    # --- the server's logic: a library text, then what a client sends ------------------------------
    srv = "fuzz-server-records"
    root = ET.fromstring(library_xml)
    artists = root.find("Music").findall("Artist")
    items = []
    for artist in artists[:3]:
        album = artist.find("Album")
        track = album.find("Track") if album is not None else None
        if track is not None:
            items.append((track.get("title"), artist.get("name"), album.get("title")))

    def esc(s):
        return s.replace("&", "&amp;").replace("<", "&lt;").replace('"', "&quot;")

    playlist = "<Playlist>" + "".join('<Item title="%s" artist="%s" album="%s"/>' % tuple(map(esc, it))
                                      for it in items) + "</Playlist>"
    client = [
        record(PLAYER_COMMAND, 40045), record(PLAYER_COMMAND, 40048), record(PLAYER_COMMAND, 40046),
        record(PLAYER_COMMAND, 40023), record(PLAYER_COMMAND, 40022), record(PLAYER_COMMAND, 40148),
        record(SLIDER, 200, 122), record(SLIDER, -20, 123), record(SLIDER, 500, 124),
        record(EQ_VALUE, 40, 3), record(EQ_VALUE, 1, 11), record(EQ_PRESET, 105), record(PLAY_ITEM, 1),
        record(REFRESH), record(REMOVE_ITEM, 0), record(AUTO_REFRESH, 1, 300),
        record(SELECT_ZONES, 0, 0, "Kitchen:1:Patio:1:", "Patio"), record(GET_ARTIST, 0, 0, artist_name),
        record(MOVE_ITEM, 0, 1), record(GET_ARTIST_FOR_EDITOR, 2, 0, artist_name),
        record(PLAY_LIST, 0, 0, playlist), record(PLAY_LIST, 0, 1, playlist),
        record(SAVE_PLAYLIST, 0, 0, playlist, "Mix"), record(LOAD_SAVED, 1, 0), record(SAVE_PLAYLIST, 0, 0, playlist, "Mix"),
        record(LIBRARY), record(GET_PLAYLIST), record(PLAYER_COMMAND, 40047),
    ]
    small_library = ('<ZandrelMedia><Music><Artist name="A"><Album title="B"><Track title="C" trk="1" length="200"/>'
                     '</Album></Artist></Music></ZandrelMedia>').encode()
    write(srv, "session", b"\x00\x00\x00" + b"".join(client))
    write(srv, "own-library", b"\x02" + struct.pack("<H", len(small_library)) + small_library +
          record(PLAY_LIST, 0, 0, '<Playlist><Item title="C" artist="A" album="B"/></Playlist>') +
          record(PLAYER_COMMAND, 40045) + record(LIBRARY))
    write(srv, "lazy", b"\x01\x00\x00" + record(LIBRARY) + record(GET_ARTIST, 0, 0, artist_name))
    for i, r in enumerate(client):
        write(srv, "record-%02d" % i, b"\x00\x00\x00" + r)

    # --- files and texts ------------------------------------------------------------------------
    write("fuzz-settings", "typical", b"\x05[Cnct]\nserver=mediapc.local\nport=7060\nAutoConn=1\nMRU1=mediapc.local\n"
          b"MRU2=desktop\n[Misc]\nSkin=Sunrise\n[Btns]\nbtn1=3\nbtnUp=8\n[Clrs]\nShowEQ=0\n")
    write("fuzz-settings", "escapes", b"\x80[Cnct]\nserver=\" spaced \"\nMRU1=back\\\\slash\nMRU2=a\\nb\n# note\n; note\n")
    write("fuzz-settings", "damaged", b"\x01[Cnct]\r\nserver=caf\xe9.lan\r\n=x\r\nport=70\x0060\r\n\xef\xbb\xbf[Misc]\rSkin=K\xc3\xbcche\n")
    write("fuzz-zone-list", "zones", "Kitchen:1:Patio:0:Garden:1:\0Patio")
    write("fuzz-zone-list", "odd", "::1:A:1:B\0")

    # The web remote: a browser's messages, and names asked of the served folders.
    web = {
        "play": '{"code":100,"v1":40045,"v2":0,"t1":"","t2":""}',
        "add": '{"code":1050,"v2":1,"t1":"<Playlist><Item title=\\"\\u00c5skans s\\u00e5ng\\" artist=\\"Bj\\u00f6rn\\"/></Playlist>"}',
        "extra": '{"code":200,"v1":-127,"v2":123,"t1":null,"extra":[1,{"a":2.5e3}]}',
        "huge": '{"code":1e400,"v1":4294967296}',
        "name": "Default_Skin.ski",
        "traversal": "Default/../../secret",
    }
    for name, text in web.items():
        write("fuzz-web-record", name, text)
    with open(os.path.join(ROOT, "data", "Zandrel.ini"), "rb") as f:
        write("fuzz-server-list", "shipped", f.read())
    write("fuzz-server-list", "nested", '<?xml version="1.0"?><Servers><Group><Server address="10.0.0.2" alias="Den" '
          'preference="1"/></Group><Server address="x"/><Server alias="no address"/></Servers>')
    for name, text in [("disconnect", "32773\n"), ("auto-connect", "32831\n"), ("spaced", " 32773 \nmore")]:
        write("fuzz-instance-command", name, text)
    # The record reader: the session cut every way (first two bytes: piece size, how it arrives).
    write("fuzz-msg-reader", "session-pieces", b"\x07\x01" + session[:16000])
    write("fuzz-msg-reader", "small-appended", b"\x00\x00" + b"".join(small))
    write("fuzz-msg-reader", "eight-bit", b"\x05\x41" + record(ZONE_LIST, 0, 0, "K\xfcche", "x" * 300, eight_bit=True))
    write("fuzz-msg-reader", "long-lengths", b"\x3f\x00" + record(LIBRARY, 0, 0, "y" * 8000))

    # --- the skin loader: a skin file (first byte even) or a bitmap file (odd) ----------------------
    skin = "fuzz-skin-file"
    skins = os.path.join(ROOT, "data", "Skins")
    for name in sorted(os.listdir(skins)):
        if name.endswith(".ski"):
            with open(os.path.join(skins, name), "rb") as f:
                write(skin, name, b"\x00" + f.read())
    for name in ["Default/play_btn.bmp", "Default/band_track.bmp", "Default/band_thumb.bmp", "Default/main_bg.bmp"]:
        with open(os.path.join(skins, name), "rb") as f:
            write(skin, name.replace("/", "-"), b"\x01" + f.read())
    rgb565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    argb = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    bitmaps = {
        "24bit": bmp(6, 3, 24), "24bit-top-down": bmp(6, -3, 24), "32bit": bmp(4, 2, 32),
        "32bit-bitfields": bmp(4, 2, 32, 3, masks=argb[:12]), "16bit-565": bmp(5, 2, 16, 3, masks=rgb565),
        "16bit-555": bmp(5, 2, 16), "8bit": bmp(9, 3, 8), "8bit-few-colours": bmp(9, 3, 8, colours=3),
        "4bit": bmp(7, 2, 4), "1bit": bmp(17, 2, 1), "core-header": bmp(6, 3, 24, info=12),
        "core-8bit": bmp(6, 3, 8, info=12), "v4-header": bmp(4, 2, 32, 3, info=108, masks=argb),
        "v5-header": bmp(4, 2, 32, 3, info=124, masks=argb),
        "rle8": bmp(8, 2, 8, 1, data=b"\x04\x01\x00\x03\x05\x06\x07\x00\x00\x02\x02\x00\x00\x00\x01"),
        "rle4": bmp(8, 2, 4, 2, data=b"\x04\x12\x00\x00\x04\x34\x00\x02\x01\x00\x00\x01"),
        "wide": bmp(4096, 1, 24, data=b"\x10" * 12288), "too-wide": bmp(65535, 1, 24, data=b""),
        "too-many-pixels": bmp(4000, 4000, 24, data=b""), "negative-width": bmp(-4, 2, 24),
        "cut-short": bmp(40, 40, 24)[:200],
    }
    for name, data in bitmaps.items():
        write(skin, "bmp-" + name, b"\x01" + data)

    # --- the saved-playlists folder: entries of a kind, a name and a content ----------------------
    def entry(kind, name, content=b""):
        name = name.encode() if isinstance(name, str) else name
        content = content.encode() if isinstance(content, str) else content
        return bytes([kind, len(name)]) + name + (struct.pack("<H", len(content)) + content if kind == 0 else b"")

    def saved(title, items, id_):
        return ('<Playlist id="%d" title="%s">' % (id_, esc(title)) +
                "".join('<Item title="%s" artist="%s" album="%s"/>' % tuple(map(esc, it)) for it in items) + "</Playlist>")

    sp = "fuzz-saved-playlists"
    mix = saved("Mix", items, 1)
    write(sp, "folder", b"\x01" + entry(0, "playlist-1.xml", mix) +
          entry(0, "playlist-2.xml", saved("Caf\u00e9 & <Friends>", items[::-1], 2)) +
          entry(0, "playlist-10.xml", saved("Ten", items[:1], 10)) + entry(0, "notes.txt", "not a playlist") +
          entry(0, ".playlist-3.xml.a1B2c3", mix[:40]) + entry(0, "playlist-01.xml", mix) +
          entry(1, "playlist-4.xml") + entry(2, "playlist-5.xml") + entry(0, "target.xml", mix) +
          entry(3, "playlist-6.xml"))
    write(sp, "damaged", b"\x01" + entry(0, "playlist-1.xml", mix[:50]) +
          entry(0, "playlist-2.xml", "<Other title='x'/>") + entry(0, "playlist-3.xml", "<Playlist><Item/></Playlist>") +
          entry(0, "playlist-4.xml", saved("x" * 201, items, 4)) + entry(0, "playlist-5.xml", saved("a\tb", items, 5)) +
          entry(0, "playlist-6.xml", b'<Playlist title="K\xfcche"><Item title="\xe9t\xe9"/></Playlist>') +
          entry(0, "playlist-999999999.xml", mix) + entry(0, "playlist-1000000000.xml", mix) +
          entry(0, "playlist-7.xml", '<?xml version="1.0" encoding="UTF-16"?><Playlist title="y"/>'))
    write(sp, "same-titles", b"\x01" + entry(0, "playlist-1.xml", mix) + entry(0, "playlist-2.xml", saved("Mix", items[:1], 2)))

    write_dict(sp, ["playlist-", ".xml", ".playlist-", "<Playlist", "</Playlist>", "<Item", " title=\"", " artist=\"",
                    " album=\"", " id=\"", "\"/>", "&amp;", "&#", "<?xml", "\x00\x01", "\x01\x0e"])

    # --- the server's command line and zones (words ended by NUL) -------------------------------
    def words(*ws):
        return b"".join((w.encode() if isinstance(w, str) else w) + b"\0" for w in ws)

    so = "fuzz-server-options"
    write(so, "simulated", words("--port", "0", "--bind=127.0.0.1", "--library", "lib.xml", "--playlists=dir", "--lazy",
                                 "--play", "--zones", "Living Room:1:Kitchen:0:", "-v"))
    write(so, "mpd", words("--mpd", "[::1]:6600", "--port=7061", "--verbose"))
    write(so, "mpd-socket", words("--mpd=/run/mpd/socket", "--lazy"))
    write(so, "zones", words("--zones=K\u00fcche:1:Patio:x:Garden", "--port", "65535"))
    write(so, "zones-latin1", words(b"--zones", b"K\xfcche:1:\x01:0:"))
    write(so, "bad", words("--port", "70000", "--help=1", "--mpd=", "--zones", "nothing"))
    write(so, "mpd-no-lazy", words("--mpd", "--no-lazy"))
    write(so, "web", words("--web", "0", "--web-http=8080", "--no-publish", "--allow", "10.0.0.0/8,192.168.1.7"))
    write_dict(so, ["--port", "--bind", "--library", "--playlists", "--lazy", "--no-lazy", "--play", "--zones", "--mpd",
                    "--verbose", "--help", "--web", "--web-http", "--no-publish", "--allow", "-h", "-v", "=", ":1:",
                    ":0:", "[", "]", "]:", "/", "@", ",", "\0"])

    # --- the client's command line --------------------------------------------------------------
    cl = "fuzz-command-line"
    write(cl, "options", words("--server", "mediapc.local", "--port", "7060", "--screen", "playlists",
                               "--screenshot", "/tmp/x.png", "--screenshot-delay", "2000"))
    write(cl, "device-change", words("AppRunDeviceChange", "/ADD", "/REMOVE"))
    write(cl, "cable", words("AppRunAtRs232Detect", "--port", " 80"))
    write(cl, "bad", words("--server", "", "--port", "0", "--screen", "other", "--bogus", "--screenshot-delay"))
    write_dict(cl, ["--server", "--port", "--screen", "--screenshot", "--screenshot-delay", "--help", "-h", "--version",
                    "main", "playlists", "maker", "AppRunDeviceChange", "AppRunAtRs232Detect", "/ADD", "/REMOVE", "\0"])

    # --- the media-player service: call, type, player state, title, parameters ---------------
    def state(connected=1, play=1, length=240, elapsed=30, volume=128, index=3, title="Caf\u00e9"):
        units = title.encode("utf-16-le")
        return (bytes([connected, play & 0xFF]) + struct.pack("<iiii", length, elapsed, volume, index) +
                bytes([len(units) // 2, 0]) + units)

    def gvariant_ox(path, position):
        data = path.encode() + b"\0"
        data += b"\0" * ((8 - len(data) % 8) % 8)
        return data + struct.pack("<q", position)

    mv = "fuzz-mpris-variants"
    calls = ["Play", "Pause", "PlayPause", "Stop", "Next", "Previous", "Seek", "SetPosition", "OpenUri", "Raise",
             "Volume", "Rate", "Shuffle", "LoopStatus"]
    types = ["(x)", "(ox)", "(s)", "()", "d", "x", "v", "(xo)", "(o)", "s", "(d)", "a{sv}", "(oxs)", "b"]
    for i, call in enumerate(calls[:6]):
        write(mv, "call-" + call, bytes([i, types.index("()")]) + state())
    write(mv, "seek", bytes([calls.index("Seek"), types.index("(x)")]) + state() + struct.pack("<q", 15000000))
    write(mv, "seek-back", bytes([calls.index("Seek"), types.index("(x)")]) + state(play=3) + struct.pack("<q", -2**63))
    write(mv, "set-position", bytes([calls.index("SetPosition"), types.index("(ox)")]) + state() +
          gvariant_ox("/org/mpris/MediaPlayer2/zandrel/track/3", 60000000))
    write(mv, "volume", bytes([calls.index("Volume"), types.index("d")]) + state() + struct.pack("<d", 0.5))
    write(mv, "volume-nan", bytes([calls.index("Volume"), types.index("d")]) + state() + b"\x00\x00\x00\x00\x00\x00\xf8\x7f")
    write(mv, "own-type", bytes([calls.index("Seek"), 255]) + b"(xx)\0" + state(length=2**31 - 1, elapsed=2**31 - 1) +
          struct.pack("<qq", 2**62, 1))
    write(mv, "lone-surrogate", bytes([calls.index("Volume"), types.index("v")]) + state(title="x") [:-2] + b"\x00\xd8" +
          b"d\0" + struct.pack("<d", 2.0))
    write(mv, "shuffle", bytes([calls.index("Shuffle"), types.index("b")]) + state() + b"\x01")
    write(mv, "loop-status", bytes([calls.index("LoopStatus"), types.index("s")]) + state(connected=5) + b"Playlist\0")
    write(mv, "loop-status-bad", bytes([calls.index("LoopStatus"), types.index("s")]) + state() + b"Sometimes\0")
    write(mv, "asleep", bytes([calls.index("Play"), types.index("()")]) + state(connected=17))
    write(mv, "disconnected", bytes([calls.index("Play"), 0]) + state(connected=0, index=-1))
    write_dict(mv, [b"None\0", b"Track\0", b"Playlist\0", b"/org/mpris/MediaPlayer2/zandrel/track/", b"/org/mpris/MediaPlayer2/TrackList/NoTrack", b"\0",
                    b"(ox)", b"(x)", b"a{sv}", struct.pack("<q", -2**63), struct.pack("<q", 2**63 - 1),
                    struct.pack("<i", -1), struct.pack("<i", 2**31 - 1), b"\x00\xd8", b"\x00\xdc"])

    # --- dictionaries -------------------------------------------------------------------------
    write_dict("fuzz-msg-reader", code_words()[32:40])
    write_dict("fuzz-doc-dispatch", code_words())
    write_dict("fuzz-frame-dispatch", code_words())
    write_dict("fuzz-server-records", code_words() + XML_WORDS + ["40045", "40046", "40047", "40048"])
    write_dict("fuzz-media-library", XML_WORDS + ["\0U", "\0A", "\0D", "\0I", "\0S", "\0L", artist_name])
    write_dict("fuzz-server-list", XML_WORDS)
    write_dict("fuzz-settings", ["[Cnct]", "[Misc]", "[Btns]", "[Clrs]", "server=", "port=", "AutoConn=", "MRU1=",
                                 "Skin=", "btnUp=", "ShowEQ=", "\\", "\\n", "\"", "=", "\r\n", "\r", "#", ";",
                                 b"\xef\xbb\xbf", b"\xe9", b"\xc3\xa9", b"\x00"])
    write_dict("fuzz-zone-list", [":1:", ":0:", ":", "\0"])
    write_dict("fuzz-art-image", [b"\x89PNG\r\n\x1a\n", "IHDR", "IDAT", "IEND", "PLTE", "tRNS", b"\xff\xd8", b"\xff\xd9",
                                  b"\xff\xc0", b"\xff\xc2", b"\xff\xc4", b"\xff\xdb", b"\xff\xda", b"\xff\xe0"])
    write_dict("fuzz-web-record", ['{"code":', '"v1":', '"v2":', '"t1":', '"t2":', "null", "true", "\\u0000",
                                   "..", "/", "\\", "Default/"])
    with open(os.path.join(skins, "Default_Skin.ski"), encoding="utf-8") as f:
        ski = f.read()
    write_dict(skin, sorted(set(re.findall(r"<[A-Za-z_0-9]+", ski))) +
               sorted(set(re.findall(r' [A-Za-z_]+="', ski))) +
               ["Default\\", "..\\", "/", ",255", "-1", "99999", b"BM"] +
               [struct.pack("<I", v) for v in (12, 40, 108, 124, 1, 2, 3, 0xFFFFFFFF, 0x7FFFFFFF, 0x10000)] +
               [struct.pack("<H", v) for v in (1, 4, 8, 16, 24, 32)])


if __name__ == "__main__":
    main()
