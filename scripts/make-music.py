#!/usr/bin/env python3
"""Writes a folder of short tagged FLAC files for a private MPD (tests, demo, benchmark).

    make-music.py DIR                 the test set: a few dozen tracks with awkward tags
    make-music.py DIR --tracks N      N tracks, 50 an artist, 10 an album, with the tags a
                                      tagger writes (--plain: artist, album, title, number)

One silent base file is made with sox and flac; every track is that file's audio under its
own STREAMINFO copy and Vorbis comment block, so thousands of files take seconds. Prints the
number of files written.
"""
import argparse
import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import zlib

LONG_TITLE = ("A very long title " * 600)[:10000]

# (folder, file stem, tags). Tags absent from a track are absent from its file.
def test_set():
    t = []
    for n, title in enumerate(["Téli dal", "Hó", "Ködös reggel"], 1):
        t.append(("kovari/unnepek", f"{n:02d}", {"ARTIST": "Zoë Kővári", "ALBUM": "Ünnepek", "TITLE": title,
                                              "TRACKNUMBER": str(n)}))
    for n, artist in enumerate(["Amadou Diallo", "Søren Lund", "Mia Wong", "Zoë Kővári"], 1):
        t.append(("various/mixtape", f"{n:02d}", {"ARTIST": artist, "ALBUMARTIST": "Various Artists",
                                               "ALBUM": "Mixtape", "TITLE": f"Side {n}", "TRACKNUMBER": f"{n}/4"}))
    for n in range(1, 15):
        t.append(("noyabr/long-disc-1", f"{n:02d}", {"ARTIST": "Orchestra Ноябрь", "ALBUM": "The Long Disc",
                                                  "TITLE": f"Movement {n}", "TRACKNUMBER": f"{n}/14",
                                                  "DISCNUMBER": "1/2"}))
    for n in range(1, 3):
        t.append(("noyabr/long-disc-2", f"{n:02d}", {"ARTIST": "Orchestra Ноябрь", "ALBUM": "The Long Disc",
                                                  "TITLE": f"Encore {n}", "TRACKNUMBER": str(n),
                                                  "DISCNUMBER": "2/2"}))
    t.append(("nameless/loose", "01", {"ARTIST": "Nameless Band", "ALBUM": "Loose Ends", "TITLE": "First",
                                       "TRACKNUMBER": "1"}))
    t.append(("nameless/loose", "02", {"ARTIST": "Nameless Band", "ALBUM": "Loose Ends", "TITLE": "Second",
                                       "TRACKNUMBER": "2"}))
    t.append(("nameless/loose", "xx", {"ARTIST": "Nameless Band", "ALBUM": "Loose Ends", "TITLE": "Unnumbered"}))
    t.append(("orphans", "no-artist", {"ALBUM": "Orphans", "TITLE": "Who Made This", "TRACKNUMBER": "1"}))
    t.append(("orphans", "no-album", {"ARTIST": "Solo Act", "TITLE": "Single Out"}))
    t.append(("orphans", "no-tags-but-title", {"TITLE": "Bare"}))
    t.append(("orphans", "Untitled Wonder", {"ARTIST": "Solo Act", "ALBUM": "Demos"}))
    for year, titles in (("1990", ["Echo One", "Echo Two"]), ("2000", ["Echo Three", "Echo Four"])):
        for n, title in enumerate(titles, 1):
            t.append((f"echo/hits-{year}", f"{n:02d}", {"ARTIST": "Echo", "ALBUM": "Greatest Hits", "TITLE": title,
                                                     "TRACKNUMBER": str(n), "DATE": year}))
    t.append(("weird", "01", {"ARTIST": "Ctrl\x01Char\x7f", "ALBUM": "Weird\x1b[31m", "TITLE": "Bell\x07Tab\tEnd",
                              "TRACKNUMBER": "1"}))
    t.append(("weird", "02", {"ARTIST": "Longwinded", "ALBUM": "Epic", "TITLE": LONG_TITLE, "TRACKNUMBER": "1"}))
    t.append(("weird", "03", {"ARTIST": 'Quote "Marks" & <Angles>', "ALBUM": "Sym'bols", "TITLE": "a/b\\c",
                              "TRACKNUMBER": "7"}))
    return t


def bulk_set(count, rich):
    t = []
    for i in range(count):
        artist, album, track = i // 50, (i // 10) % 5, i % 10 + 1
        tags = {"ARTIST": f"Artist {artist:04d} Ärger", "ALBUM": f"Album {album} of {artist}",
                "TITLE": f"Track {track} of {artist}/{album}", "TRACKNUMBER": str(track)}
        if rich:
            # What a tagger such as a MusicBrainz one writes into a ripped track, more or less.
            tags.update({"ALBUMARTIST": tags["ARTIST"], "DATE": str(1960 + artist % 60), "GENRE": "Rock",
                         "COMPOSER": f"Composer {artist % 97}", "DISCNUMBER": "1", "TOTALTRACKS": "10",
                         "MUSICBRAINZ_TRACKID": f"{i:08x}-1111-2222-3333-444455556666",
                         "MUSICBRAINZ_ALBUMID": f"{artist * 5 + album:08x}-aaaa-bbbb-cccc-ddddeeeeffff",
                         "MUSICBRAINZ_ARTISTID": f"{artist:08x}-9999-8888-7777-666655554444",
                         "MUSICBRAINZ_ALBUMARTISTID": f"{artist:08x}-9999-8888-7777-666655554444",
                         "LABEL": "Zandrel Records", "ORIGINALDATE": str(1960 + artist % 60)})
        t.append((f"a{artist:04d}/b{album}", f"{track:02d}", tags))
    return t


def base_flac(seconds):
    """The audio of every track: silence, 44.1 kHz stereo, without dither so that it packs small."""
    with tempfile.TemporaryDirectory() as tmp:
        wav, flac = os.path.join(tmp, "base.wav"), os.path.join(tmp, "base.flac")
        subprocess.run(["sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "trim", "0", str(seconds)],
                       check=True)
        subprocess.run(["flac", "-s", "-f", "--no-padding", "-o", flac, wav], check=True)
        data = open(flac, "rb").read()
    if data[:4] != b"fLaC":
        sys.exit("flac wrote no FLAC file")
    pos, streaminfo = 4, None
    while True:
        header, length = data[pos], int.from_bytes(data[pos + 1:pos + 4], "big")
        if header & 0x7F == 0:
            streaminfo = data[pos + 4:pos + 4 + length]
        pos += 4 + length
        if header & 0x80:
            break
    return streaminfo, data[pos:]


def comment_block(tags):
    vendor = b"zandrel make-music"
    body = struct.pack("<I", len(vendor)) + vendor + struct.pack("<I", len(tags))
    for key, value in tags.items():
        entry = f"{key}={value}".encode("utf-8")
        body += struct.pack("<I", len(entry)) + entry
    return bytes([0x80 | 4]) + len(body).to_bytes(3, "big") + body


def cover_png(name, size=160):
    """A cover for a folder: a gradient and a disc in colours taken from the folder's name."""
    digest = hashlib.sha256(name.encode("utf-8")).digest()
    top, bottom, disc = digest[0:3], digest[3:6], digest[6:9]
    rows = []
    for y in range(size):
        t = y / (size - 1)
        row = bytearray(b"\x00")
        for x in range(size):
            inside = (x - size * 0.5) ** 2 + (y - size * 0.55) ** 2 < (size * 0.3) ** 2
            row += bytes(disc) if inside else bytes(int(a + (b - a) * t) for a, b in zip(top, bottom))
        rows.append(bytes(row))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dir")
    parser.add_argument("--tracks", type=int, default=0, help="N plain tracks instead of the test set")
    parser.add_argument("--seconds", type=int, default=30, help="length of every track (default 30)")
    parser.add_argument("--plain", action="store_true",
                        help="with --tracks: only artist, album, title and number (default: the tags a tagger writes)")
    parser.add_argument("--covers", action="store_true", help="a cover.png in every folder (the demo's)")
    args = parser.parse_args()
    tracks = bulk_set(args.tracks, not args.plain) if args.tracks > 0 else test_set()
    streaminfo, frames = base_flac(args.seconds)
    head = b"fLaC" + bytes([0]) + len(streaminfo).to_bytes(3, "big") + streaminfo
    for folder, stem, tags in tracks:
        path = os.path.join(args.dir, folder)
        os.makedirs(path, exist_ok=True)
        with open(os.path.join(path, stem + ".flac"), "wb") as f:
            f.write(head + comment_block(tags) + frames)
    if args.covers:
        for folder in sorted({folder for folder, _, _ in tracks}):
            with open(os.path.join(args.dir, folder, "cover.png"), "wb") as f:
                f.write(cover_png(folder))
    print(len(tracks))


if __name__ == "__main__":
    main()
