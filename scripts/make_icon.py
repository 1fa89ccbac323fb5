#!/usr/bin/env python3
"""Writes Zandrel's application icon: a scalable SVG and a 48 x 48 PNG of the same drawing.

The drawing is a graphite tile with a cyan ring and a play triangle, the colours of the default
skin. Both files come from one description of the shapes below; the PNG is rasterised here with
plain arithmetic (8 x 8 samples per pixel for smooth edges) and compressed with zlib, so running
the script again writes the same bytes. Only the Python standard library is used.

    python3 scripts/make_icon.py [output folder, default data/icons]

It writes hicolor/scalable/apps/zandrel.svg and hicolor/48x48/apps/zandrel.png below the folder.
"""
import os
import struct
import sys
import zlib

SIZE = 48  # the drawing's own units; the PNG has one pixel per unit
SAMPLES = 8  # samples per pixel along each axis

TILE = (3.0, 3.0, 42.0, 42.0, 9.0)  # x, y, width, height, corner radius
TILE_TOP = (58, 63, 72)
TILE_BOTTOM = (26, 29, 34)
CENTRE = (24.0, 24.0)
FACE_RADIUS = 14.5
FACE = (7, 26, 32)
RING_WIDTH = 2.5
CYAN = (96, 232, 255)
TRIANGLE = ((20.5, 16.5), (20.5, 31.5), (32.5, 24.0))


def in_tile(x, y):
    tx, ty, tw, th, r = TILE
    if not (tx <= x <= tx + tw and ty <= y <= ty + th):
        return False
    cx = min(max(x, tx + r), tx + tw - r)
    cy = min(max(y, ty + r), ty + th - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def distance_from_centre(x, y):
    return ((x - CENTRE[0]) ** 2 + (y - CENTRE[1]) ** 2) ** 0.5


def in_face(x, y):
    return distance_from_centre(x, y) <= FACE_RADIUS


def in_ring(x, y):
    return abs(distance_from_centre(x, y) - FACE_RADIUS) <= RING_WIDTH / 2


def in_triangle(x, y):
    def side(a, b):
        return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])

    a, b, c = TRIANGLE
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def tile_colour(y):
    tx, ty, tw, th, r = TILE
    t = min(max((y - ty) / th, 0.0), 1.0)
    return tuple(TILE_TOP[i] + (TILE_BOTTOM[i] - TILE_TOP[i]) * t for i in range(3))


# Painted in this order, each over what lies below it.
LAYERS = [
    (in_tile, tile_colour),
    (in_face, lambda y: FACE),
    (in_ring, lambda y: CYAN),
    (in_triangle, lambda y: CYAN),
]


def pixel(px, py):
    """The pixel at (px, py) as straight RGBA bytes: each layer's sample coverage is composited."""
    colour = [0.0, 0.0, 0.0]
    alpha = 0.0
    n = SAMPLES * SAMPLES
    for inside, paint in LAYERS:
        hits = 0
        for sy in range(SAMPLES):
            for sx in range(SAMPLES):
                if inside(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                    hits += 1
        if hits == 0:
            continue
        a = hits / n
        c = paint(py + 0.5)
        # premultiplied "over"
        colour = [c[i] * a + colour[i] * (1 - a) for i in range(3)]
        alpha = a + alpha * (1 - a)
    if alpha <= 0:
        return (0, 0, 0, 0)
    return tuple(int(round(min(max(v / alpha, 0), 255))) for v in colour) + (int(round(alpha * 255)),)


def png_bytes():
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)  # no filter
        for x in range(SIZE):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def hex_colour(c):
    return "#%02x%02x%02x" % tuple(int(round(v)) for v in c)


def svg_text():
    tx, ty, tw, th, r = TILE
    points = " ".join("%g,%g" % p for p in TRIANGLE)
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (SIZE, SIZE, SIZE, SIZE),
        '  <title>Zandrel</title>',
        '  <defs>',
        '    <linearGradient id="tile" gradientUnits="userSpaceOnUse" x1="0" y1="%g" x2="0" y2="%g">'
        % (ty, ty + th),
        '      <stop offset="0" stop-color="%s"/>' % hex_colour(TILE_TOP),
        '      <stop offset="1" stop-color="%s"/>' % hex_colour(TILE_BOTTOM),
        '    </linearGradient>',
        '  </defs>',
        '  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#tile)"/>' % (tx, ty, tw, th, r),
        '  <circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
        % (CENTRE[0], CENTRE[1], FACE_RADIUS, hex_colour(FACE), hex_colour(CYAN), RING_WIDTH),
        '  <polygon points="%s" fill="%s"/>' % (points, hex_colour(CYAN)),
        '</svg>',
        '',
    ])


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "icons")
    write(os.path.join(out, "hicolor", "scalable", "apps", "zandrel.svg"), svg_text().encode("utf-8"))
    write(os.path.join(out, "hicolor", "48x48", "apps", "zandrel.png"), png_bytes())


if __name__ == "__main__":
    main()
