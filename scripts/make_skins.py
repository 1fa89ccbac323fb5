#!/usr/bin/env python3
"""Writes the two skins that ship with Zandrel into data/Skins/.

Each skin is one .ski file plus 24-bit BMP files in a folder of its own. Everything is drawn
here with plain arithmetic (shapes are supersampled 4 x 4 for smooth edges; masks are exact),
so running the script again writes the same bytes. Only the Python standard library is used.

    python3 scripts/make_skins.py [output folder, default data/Skins]
"""
import math
import os
import struct
import sys

SS = 4  # supersampling per axis for shape edges

# ---------------------------------------------------------------- pictures


class Img:
    """An RGB picture of floats 0..255, row by row from the top."""

    def __init__(self, w, h, colour=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[float(colour[0]), float(colour[1]), float(colour[2])] for _ in range(w * h)]

    def get(self, x, y):
        return self.px[y * self.w + x]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = [float(c[0]), float(c[1]), float(c[2])]

    def blend(self, x, y, c, a):
        if a <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y * self.w + x]
        for i in range(3):
            p[i] = p[i] * (1 - a) + c[i] * a

    def fill(self, fn):
        for y in range(self.h):
            for x in range(self.w):
                self.set(x, y, fn(x, y))

    def rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def crop(self, x, y, w, h):
        out = Img(w, h)
        for yy in range(h):
            for xx in range(w):
                if 0 <= x + xx < self.w and 0 <= y + yy < self.h:
                    out.set(xx, yy, self.get(x + xx, y + yy))
        return out

    def paste(self, src, x, y):
        for yy in range(src.h):
            for xx in range(src.w):
                self.set(x + xx, y + yy, src.get(xx, yy))

    def copy(self):
        return self.crop(0, 0, self.w, self.h)

    def shape(self, inside, colour, box=None, alpha=1.0):
        """Paints the area where inside(x, y) holds, colour a tuple or fn(x, y) (pixel centre)."""
        cov = coverage(inside, self.w, self.h, box)
        for (x, y), a in cov.items():
            c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
            self.blend(x, y, c, a * alpha)
        return cov

    def text(self, x, y, s, c, font, spacing=1):
        for ch in s:
            glyph = font.get(ch.upper())
            if glyph is None:
                x += font["_w"] + spacing
                continue
            for j, row in enumerate(glyph):
                for i, bit in enumerate(row):
                    if bit == "1":
                        self.set(x + i, y + j, c)
            x += len(glyph[0]) + spacing
        return x

    def save_bmp(self, path):
        row_bytes = (self.w * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.h - 1, -1, -1):
            row = bytearray()
            for x in range(self.w):
                r, g, b = (clamp8(v) for v in self.get(x, y))
                row += bytes((b, g, r))
            row += b"\0" * (row_bytes - len(row))
            data += row
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        with open(path, "wb") as f:
            f.write(header + info + data)


def clamp8(v):
    return max(0, min(255, int(round(v))))


def coverage(inside, w, h, box=None):
    """{(x, y): share of the pixel inside}, sampled SS x SS per pixel within box (x0, y0, x1, y1)."""
    x0, y0, x1, y1 = box if box else (0, 0, w, h)
    x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
    x1, y1 = min(w, int(math.ceil(x1))), min(h, int(math.ceil(y1)))
    out = {}
    step = 1.0 / SS
    for y in range(y0, y1):
        for x in range(x0, x1):
            n = 0
            for j in range(SS):
                for i in range(SS):
                    if inside(x + (i + 0.5) * step, y + (j + 0.5) * step):
                        n += 1
            if n:
                out[(x, y)] = n / (SS * SS)
    return out


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def vgrad(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, min(1.0, max(0.0, (y - y0) / max(1e-9, y1 - y0))))


# ---------------------------------------------------------------- shapes (float coordinates)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                c = not c
        return c
    return inside


def union(*fns):
    return lambda x, y: any(f(x, y) for f in fns)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def ring(cx, cy, r_out, r_in):
    return minus(circle(cx, cy, r_out), circle(cx, cy, r_in))


# ---------------------------------------------------------------- bitmap fonts

FONT5 = {
    "_w": 5,
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "K": "10001 10010 10100 11000 10100 10010 10001",
    "L": "10000 10000 10000 10000 10000 10000 11111", "M": "10001 11011 10101 10101 10001 10001 10001",
    "N": "10001 11001 10101 10011 10001 10001 10001", "O": "01110 10001 10001 10001 10001 10001 01110",
    "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "X": "10001 10001 01010 00100 01010 10001 10001", "Y": "10001 10001 01010 00100 00100 00100 00100",
    "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11111 00010 00100 00010 00001 10001 01110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "-": "00000 00000 00000 11111 00000 00000 00000", "+": "00000 00100 00100 11111 00100 00100 00000",
}
FONT3 = {
    "_w": 3,
    "0": "111 101 101 101 111", "1": "010 110 010 010 111", "2": "111 001 111 100 111",
    "3": "111 001 111 001 111", "4": "101 101 111 001 001", "5": "111 100 111 001 111",
    "6": "111 100 111 101 111", "7": "111 001 010 010 010", "8": "111 101 111 101 111",
    "9": "111 101 111 001 111", "A": "010 101 111 101 101", "B": "110 101 110 101 110",
    "D": "110 101 101 101 110", "E": "111 100 110 100 111", "H": "101 101 111 101 101",
    "K": "101 101 110 101 101", "L": "100 100 100 100 111", "M": "101 111 111 101 101", "N": "110 101 101 101 101",
    "O": "111 101 101 101 111", "P": "110 101 110 100 100", "R": "110 101 110 101 101",
    "S": "011 100 010 001 110", "V": "101 101 101 101 010", "Z": "111 001 010 100 111",
    "+": "000 010 111 010 000", "-": "000 000 111 000 000",
}
# 4 x 6 glyphs for the labels printed on the backgrounds: drawn for 1x, one pixel per dot.
FONT4 = {
    "_w": 4,
    "A": "0110 1001 1001 1111 1001 1001", "B": "1110 1001 1110 1001 1001 1110",
    "E": "1111 1000 1110 1000 1000 1111", "H": "1001 1001 1111 1001 1001 1001",
    "K": "1001 1010 1100 1010 1001 1001", "L": "1000 1000 1000 1000 1000 1111",
    "O": "0110 1001 1001 1001 1001 0110", "P": "1110 1001 1001 1110 1000 1000",
    "R": "1110 1001 1001 1110 1010 1001", "S": "0111 1000 0110 0001 0001 1110",
    "V": "1001 1001 1001 1001 0110 0110", "Z": "1111 0001 0010 0100 1000 1111",
    "0": "0110 1001 1011 1101 1001 0110", "1": "0010 0110 0010 0010 0010 0111",
    "2": "0110 1001 0010 0100 1000 1111", "3": "1110 0001 0110 0001 0001 1110",
    "4": "0010 0110 1010 1111 0010 0010", "5": "1111 1000 1110 0001 0001 1110",
    "6": "0110 1000 1110 1001 1001 0110", "7": "1111 0001 0010 0100 0100 0100",
    "8": "0110 1001 0110 1001 1001 0110", "9": "0110 1001 1001 0111 0001 0110",
    "+": "0000 0100 1110 0100 0000 0000", "-": "0000 0000 1111 0000 0000 0000",
}
for _font in (FONT5, FONT3, FONT4):
    for _k, _v in list(_font.items()):
        if _k != "_w":
            _font[_k] = _v.split()


def text_width(s, font, spacing=1):
    w = 0
    for ch in s:
        g = font.get(ch.upper())
        w += (len(g[0]) if g else font["_w"]) + spacing
    return w - spacing if s else 0


# ---------------------------------------------------------------- transport symbols


def symbol(kind, cx, cy, s):
    """The inside function of a transport symbol centred at cx, cy, about s pixels high."""
    h = s / 2.0
    if kind == "play":
        return polygon([(cx - h * 0.75, cy - h), (cx + h * 1.0, cy), (cx - h * 0.75, cy + h)])
    if kind == "pause":
        w = s * 0.26
        return union(rrect(cx - h * 0.75, cy - h, cx - h * 0.75 + w, cy + h, 0.6),
                     rrect(cx + h * 0.75 - w, cy - h, cx + h * 0.75, cy + h, 0.6))
    if kind == "stop":
        return rrect(cx - h * 0.85, cy - h * 0.85, cx + h * 0.85, cy + h * 0.85, 1.0)
    if kind == "prev":
        bar = rrect(cx - h * 1.05, cy - h * 0.8, cx - h * 0.8, cy + h * 0.8, 0.4)
        t1 = polygon([(cx - h * 0.75, cy), (cx + h * 0.1, cy - h * 0.8), (cx + h * 0.1, cy + h * 0.8)])
        t2 = polygon([(cx + h * 0.1, cy), (cx + h * 0.95, cy - h * 0.8), (cx + h * 0.95, cy + h * 0.8)])
        return union(bar, t1, t2)
    if kind == "next":
        bar = rrect(cx + h * 0.8, cy - h * 0.8, cx + h * 1.05, cy + h * 0.8, 0.4)
        t1 = polygon([(cx + h * 0.75, cy), (cx - h * 0.1, cy - h * 0.8), (cx - h * 0.1, cy + h * 0.8)])
        t2 = polygon([(cx - h * 0.1, cy), (cx - h * 0.95, cy - h * 0.8), (cx - h * 0.95, cy + h * 0.8)])
        return union(bar, t1, t2)
    if kind == "up":
        return union(polygon([(cx, cy - h), (cx + h, cy + h * 0.1), (cx - h, cy + h * 0.1)]),
                     rrect(cx - h * 0.35, cy, cx + h * 0.35, cy + h, 0.3))
    if kind == "down":
        return union(polygon([(cx, cy + h), (cx + h, cy - h * 0.1), (cx - h, cy - h * 0.1)]),
                     rrect(cx - h * 0.35, cy - h, cx + h * 0.35, cy, 0.3))
    if kind == "remove":
        d = h * 0.8
        t = h * 0.3
        a = polygon([(cx - d - t, cy - d + t), (cx - d + t, cy - d - t), (cx + d + t, cy + d - t), (cx + d - t, cy + d + t)])
        b = polygon([(cx + d + t, cy - d + t), (cx + d - t, cy - d - t), (cx - d - t, cy + d - t), (cx - d + t, cy + d + t)])
        return union(a, b)
    if kind == "multi":  # three list rows with ticks: multiple selection
        rows = []
        for k in range(3):
            yy = cy - h * 0.75 + k * h * 0.75
            rows.append(rrect(cx - h * 0.3, yy - h * 0.16, cx + h, yy + h * 0.16, 0.3))
            rows.append(rrect(cx - h, yy - h * 0.22, cx - h * 0.55, yy + h * 0.22, 0.3))
        return union(*rows)
    raise ValueError(kind)


# ---------------------------------------------------------------- controls


class Skin:
    def __init__(self, name, folder, theme):
        self.name, self.folder, self.theme = name, folder, theme
        self.elements = []  # (element name, attribute dict) in file order
        self.files = {}     # relative path -> Img

    def add(self, element, **attrs):
        self.elements.append((element, attrs))

    def bitmap(self, filename, img):
        rel = self.folder + "\\" + filename
        self.files[self.folder + "/" + filename] = img
        return rel

    def write(self, out_dir):
        os.makedirs(os.path.join(out_dir, self.folder), exist_ok=True)
        for rel, img in sorted(self.files.items()):
            img.save_bmp(os.path.join(out_dir, rel))
        lines = ['<?xml version="1.0" encoding="utf-8"?>', "<Skin>"]
        for element, attrs in self.elements:
            parts = " ".join('%s="%s"' % (k, v) for k, v in attrs.items())
            lines.append("  <%s %s/>" % (element, parts))
        lines.append("</Skin>")
        with open(os.path.join(out_dir, self.name + ".ski"), "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


def colour_text(c):
    return "%d,%d,%d" % tuple(int(v) for v in c)


def three_frames(frames, mask):
    w, h = frames[0].w, frames[0].h
    out = Img(w * 3, h)
    out.paste(frames[0], 0, 0)
    out.paste(frames[1], w, 0)
    out.paste(mask, 2 * w, 0)
    return out


def mask_from(cov, w, h, inside_black=True):
    m = Img(w, h, (255, 255, 255))
    for (x, y) in cov:
        m.set(x, y, (0, 0, 0) if inside_black else (255, 255, 255))
    return m


def make_button(skin, bg, filename, x, y, w, h, outline, face):
    """A three-frame button bitmap; outline(w, h) gives the shape, face(img, pressed) paints."""
    frames = []
    for pressed in (False, True):
        f = bg.crop(x, y, w, h)
        face(f, pressed)
        frames.append(f)
    cov = coverage(outline(w, h), w, h)
    # The frame pixels outside the shape are never shown; keep them white for clarity.
    for f in frames:
        for yy in range(h):
            for xx in range(w):
                if (xx, yy) not in cov:
                    f.set(xx, yy, (255, 255, 255))
    return skin.bitmap(filename, three_frames(frames, mask_from(cov, w, h)))


def round_button(skin, bg, filename, x, y, d, kind):
    t = skin.theme

    def outline(w, h):
        return circle(w / 2.0, h / 2.0, d / 2.0)

    def face(img, pressed):
        c = d / 2.0
        img.shape(circle(c, c, c), t["btn_rim"])
        body = vgrad(t["btn_top_p"], t["btn_bot_p"], 0, d) if pressed else vgrad(t["btn_top"], t["btn_bot"], 0, d)
        img.shape(circle(c, c + (0.5 if pressed else 0), c - 1.4), body)
        if not pressed:
            img.shape(minus(circle(c, c, c - 1.4), circle(c, c + 1.2, c - 1.6)), t["btn_shine"], alpha=0.55)
        sym = symbol(kind, c + (0.6 if kind == "play" else 0), c + (0.6 if pressed else 0), d * 0.36)
        img.shape(sym, t["sym_p"] if pressed else t["sym"])

    return make_button(skin, bg, filename, x, y, d, d, outline, face)


def square_button(skin, bg, filename, x, y, d, kind, radius):
    t = skin.theme

    def outline(w, h):
        return rrect(0, 0, w, h, radius)

    def face(img, pressed):
        img.shape(rrect(0, 0, d, d, radius), t["btn_rim"])
        body = vgrad(t["btn_top_p"], t["btn_bot_p"], 0, d) if pressed else vgrad(t["btn_top"], t["btn_bot"], 0, d)
        img.shape(rrect(1.3, 1.3, d - 1.3, d - 1.3, radius - 1), body)
        if not pressed:
            img.shape(rrect(2, 2, d - 2, d * 0.45, radius - 1.5), t["btn_shine"], alpha=0.35)
        sym = symbol(kind, d / 2.0 + (0.6 if kind == "play" else 0), d / 2.0 + (0.6 if pressed else 0), d * 0.38)
        img.shape(sym, t["sym_p"] if pressed else t["sym"])

    return make_button(skin, bg, filename, x, y, d, d, outline, face)


def pill_button(skin, bg, filename, x, y, w, h, label, led):
    """A rounded label button. Its pressed frame is the button inverted (a lit face and a dark
    label), so that a toggle that is on reads at a glance; with `led` a lamp lights as well."""
    t = skin.theme
    r = h / 2.0 - 0.01 if t["pill_round"] else 3.0

    def outline(ww, hh):
        return rrect(0, 0, ww, hh, r)

    def face(img, pressed):
        img.shape(rrect(0, 0, w, h, r), t["btn_rim"])
        body = vgrad(t["on_top"], t["on_bot"], 0, h) if pressed else vgrad(t["btn_top"], t["btn_bot"], 0, h)
        img.shape(rrect(1.2, 1.2, w - 1.2, h - 1.2, max(0.5, r - 1.2)), body)
        if not pressed:
            img.shape(rrect(2, 1.6, w - 2, h * 0.45, max(0.5, r - 1.6)), t["btn_shine"], alpha=0.25)
        tw = text_width(label, FONT5)
        tx = (w - tw) // 2
        if led:
            tx = 11 + (w - 11 - 3 - tw) // 2
            cy = h / 2.0
            if pressed:
                img.shape(circle(6.5, cy, 3.4), t["led_on"], alpha=0.45)
                img.shape(circle(6.5, cy, 2.6), t["led_rim_on"])
                img.shape(circle(6.5, cy, 2.0), t["led_on"])
            else:
                img.shape(circle(6.5, cy, 2.6), t["btn_rim"])
                img.shape(circle(6.5, cy, 2.0), t["led_off"])
        ty = (h - 7) // 2
        img.text(tx, ty, label, t["on_label"] if pressed else t["label"], FONT5)

    return make_button(skin, bg, filename, x, y, w, h, outline, face)


def h_slider(skin, bg, prefix, x, y, track_w, row_h, thumb_w, thumb_h, style):
    """A horizontal slider: track rows (before the thumb, after it, mask) and thumb frames."""
    t = skin.theme
    ch = max(row_h, thumb_h)
    half = thumb_w // 2
    sx, sy = x + half, y + ch // 2 - row_h // 2
    if style == "wedge":  # a ramp that grows to the right: volume
        outline = polygon([(0, row_h - 1.0), (track_w, -0.01), (track_w, row_h), (0, row_h)])
        outline = union(outline, rrect(0, row_h - 1.6, track_w, row_h, 0.5))
    else:
        outline = rrect(0, 0, track_w, row_h, row_h / 2.0)
    rows = []
    for part in (0, 1):
        r = bg.crop(sx, sy, track_w, row_h)
        if style == "wedge":
            # the ramp has a rim all round it, lit where the ramp is filled
            r.shape(outline, t["groove_rim"])
            inner = polygon([(1.2, row_h - 2.0), (track_w - 1.0, 1.0), (track_w - 1.0, row_h - 1.0), (1.2, row_h - 1.0)])
            if part == 0:
                r.shape(outline, lambda xx, yy: mix(t["fill_a"], t["fill_b"], xx / track_w))
                r.shape(polygon([(0, row_h - 1.0), (track_w, -0.01), (track_w, 0.9), (0, row_h - 0.1)]),
                        t["fill_b"], alpha=0.5)
            else:
                r.shape(inner, t["groove"])
        elif style == "centre":
            # both sides are the same groove; the centre is marked across it
            r.shape(outline, t["groove_rim"])
            r.shape(rrect(0.8, 0.8, track_w - 0.8, row_h - 0.8, row_h / 2.0 - 0.8), t["bal_groove"])
            r.rect(track_w // 2, 0, 1, row_h, t["fill_b"])
        elif part == 0:
            r.shape(outline, lambda xx, yy: mix(t["fill_a"], t["fill_b"], xx / track_w))
        else:
            r.shape(outline, t["groove"])
            r.shape(rrect(0, 0, track_w, 1.0, 0.5), t["groove_edge"], alpha=0.8)
        rows.append(r)
    cov = coverage(outline, track_w, row_h)
    track = Img(track_w, row_h * 3)
    track.paste(rows[0], 0, 0)
    track.paste(rows[1], 0, row_h)
    track.paste(mask_from(cov, track_w, row_h), 0, 2 * row_h)
    track_rel = skin.bitmap(prefix + "_track.bmp", track)
    thumb_rel = skin.bitmap(prefix + "_thumb.bmp", thumb_frames(skin, bg, x, y + ch // 2 - thumb_h // 2, thumb_w, thumb_h, False))
    return track_rel, thumb_rel


def thumb_frames(skin, bg, x, y, w, h, vertical):
    t = skin.theme
    r = (min(w, h) / 2.0 - 0.01) if t["thumb_round"] else 2.0
    outline = rrect(0, 0, w, h, r)
    frames = []
    for enabled in (True, False):
        f = bg.crop(x, y, w, h)
        f.shape(outline, t["thumb_rim"])
        f.shape(rrect(1, 1, w - 1, h - 1, max(0.5, r - 1)),
                vgrad(t["thumb_top"], t["thumb_bot"], 0, h) if enabled else vgrad(t["thumb_off_top"], t["thumb_off_bot"], 0, h))
        if vertical:
            f.shape(rrect(2.5, h / 2.0 - 0.75, w - 2.5, h / 2.0 + 0.75, 0.5), t["thumb_mark"] if enabled else t["thumb_off_mark"])
        else:
            f.shape(rrect(w / 2.0 - 0.9, 2.5, w / 2.0 + 0.9, h - 2.5, 0.5), t["thumb_mark"] if enabled else t["thumb_off_mark"])
        frames.append(f)
    cov = coverage(outline, w, h)
    return three_frames(frames, mask_from(cov, w, h))


def v_slider(skin, bg, prefix, x, y, col_w, track_h, thumb_w, thumb_h):
    """A vertical slider: track columns (above the thumb, below it, mask) and thumb frames."""
    t = skin.theme
    cw = max(col_w, thumb_w)
    sx, sy = x + cw // 2 - col_w // 2, y + thumb_h // 2
    outline = rrect(0, 0, col_w, track_h, col_w / 2.0)
    cols = []
    for part in (0, 1):
        c = bg.crop(sx, sy, col_w, track_h)
        if part == 1:
            c.shape(outline, lambda xx, yy: mix(t["fill_b"], t["fill_a"], yy / track_h))
        else:
            c.shape(outline, t["groove"])
        cols.append(c)
    cov = coverage(outline, col_w, track_h)
    track = Img(col_w * 3, track_h)
    track.paste(cols[0], 0, 0)
    track.paste(cols[1], col_w, 0)
    track.paste(mask_from(cov, col_w, track_h), 2 * col_w, 0)
    track_rel = skin.bitmap(prefix + "_track.bmp", track)
    thumb_rel = skin.bitmap(prefix + "_thumb.bmp", thumb_frames(skin, bg, x + cw // 2 - thumb_w // 2, y, thumb_w, thumb_h, True))
    return track_rel, thumb_rel


def lcd_panel(img, x0, y0, x1, y1, t, radius=3.0):
    img.shape(rrect(x0, y0, x1, y1, radius), t["lcd_rim_top"])
    img.shape(rrect(x0, y0 + 1, x1, y1, radius), t["lcd_rim_bot"])
    img.shape(rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, radius - 1), vgrad(t["lcd_top"], t["lcd_bot"], y0, y1))


def time_display_width(h):
    L, tt = int(h * 0.35), int(h * 0.07)
    return (max(L, 1) + 2) * 5 + max(tt, 1) * 24


def number_display_width(h, cells):
    L, tt = int(h * 0.35), int(h * 0.07)
    return (max(L, 1) + max(tt, 1) * 4) * cells


# ---------------------------------------------------------------- the two skins

MAIN_H, EQ_H = 96, 74
BANDS = ["60", "170", "310", "600", "1K", "3K", "6K", "12K", "14K", "16K"]


def build(name, folder, theme, layout):
    t = theme
    skin = Skin(name, folder, theme)
    L = layout

    # ---- transport background
    main = Img(240, MAIN_H)
    main.fill(lambda x, y: mix(t["bg_top"], t["bg_bot"], y / (MAIN_H - 1)))
    main.rect(0, 0, 240, 1, t["bg_highlight"])
    lx0, lx1 = L["lcd"]
    lcd_panel(main, lx0, 3, lx1, 32, t)
    # the brand ends at its x when it lies right of the title, else starts there
    brand_x = L["brand"][0]
    if brand_x > L["banner"][0]:
        brand_x -= text_width("ZANDREL", FONT3, spacing=2)
    main.text(brand_x, L["brand"][1], "ZANDREL", t["lcd_unlit"], FONT3, spacing=2)
    # the cover's square: a frame in the display's unlit colour, seen while there is no picture
    cx, cy, cs = L["cover"]
    main.rect(cx - 1, cy - 1, cs + 2, 1, t["lcd_unlit"])
    main.rect(cx - 1, cy + cs, cs + 2, 1, t["lcd_unlit"])
    main.rect(cx - 1, cy, 1, cs, t["lcd_unlit"])
    main.rect(cx + cs, cy, 1, cs, t["lcd_unlit"])
    main.text(178 - 18, 53, "VOL", t["label_hi"], FONT4)
    main.text(178 - 18, 68, "BAL", t["label_hi"], FONT4)
    # the balance's centre, marked above and below its thumb so that it shows at every position
    bal_centre = 178 + 10 // 2 + 46 // 2
    main.shape(polygon([(bal_centre - 2.5, 62.5), (bal_centre + 3.5, 62.5), (bal_centre + 0.5, 65.5)]), t["label_hi"])
    main.shape(polygon([(bal_centre - 2.5, 79.5), (bal_centre + 3.5, 79.5), (bal_centre + 0.5, 76.5)]), t["label_hi"])
    main.rect(0, 95, 240, 1, t["bg_shadow"])

    bx = L["buttons_x"]
    d = L["button_d"]
    kinds = [("Rew_Btn", "prev"), ("Play_Btn", "play"), ("Pause_Btn", "pause"), ("Stop_Btn", "stop"), ("Fwd_Btn", "next")]
    pos = {}
    for i, (element, kind) in enumerate(kinds):
        pos[element] = (bx + i * (d + L["button_gap"]), 50 + (28 - d) // 2)

    small = [("Repeat_Btn", "REPEAT", True, 6, 50), ("Shuffle_Btn", "SHUFFLE", True, 58, 54),
             ("Aux_Btn1", "AUX1", False, 116, 28), ("Aux_Btn2", "AUX2", False, 146, 28),
             ("Aux_Btn3", "AUX3", False, 176, 28), ("Aux_Btn4", "AUX4", False, 206, 28)]

    time_h = 23
    time_x = L["time_x"]
    banner = L["banner"]

    # ---- elements, in the order a reader expects
    skin.add("Main_BackGrnd", file=skin.bitmap("main_bg.bmp", main), height=MAIN_H)
    skin.add("Banner", x=banner[0], y=banner[1], width=banner[2], height=banner[3], color_txt=colour_text(t["lcd_lit"]))
    skin.add("Cover_Disp", x=cx, y=cy, width=cs, height=cs)
    for element, kind in kinds:
        x, y = pos[element]
        if t["round_buttons"]:
            rel = round_button(skin, main, element.lower() + ".bmp", x, y, d, kind)
        else:
            rel = square_button(skin, main, element.lower() + ".bmp", x, y, d, kind, t["square_radius"])
        skin.add(element, file=rel, x=x, y=y)
    for element, label, led, x, w in small[:2]:
        skin.add(element, file=pill_button(skin, main, element.lower() + ".bmp", x, 81, w, 13, label, led), x=x, y=81)
    skin.add("Time_Disp", x=time_x, y=6, height=time_h, color_txt=colour_text(t["lcd_lit"]), color_back=colour_text(t["lcd_unlit"]))
    tr, th = h_slider(skin, main, "volume", 178, 51, 46, 7, 10, 10, "wedge")
    skin.add("Volume_Sldr", trackFile=tr, thumbFile=th, x=178, y=51)
    tr, th = h_slider(skin, main, "balance", 178, 66, 46, 5, 10, 10, "centre")
    skin.add("Balance_Sldr", trackFile=tr, thumbFile=th, x=178, y=66)
    tr, th = h_slider(skin, main, "position", 6, 35, 214, 6, 14, 12, "pill")
    skin.add("TrackBar_Sldr", trackFile=tr, thumbFile=th, x=6, y=35)
    for element, label, led, x, w in small[2:]:
        skin.add(element, file=pill_button(skin, main, element.lower() + ".bmp", x, 81, w, 13, label, led), x=x, y=81)

    # ---- equalizer background
    eq = Img(240, EQ_H)
    eq.fill(lambda x, y: mix(t["bg_top"], t["bg_bot"], y / (EQ_H - 1)))
    eq.rect(0, 0, 240, 1, t["bg_highlight"])
    lcd_panel(eq, 138, 3, 236, 18, t, 2.5)
    kbps_x, khz_x, disp_y, disp_h = 142, 191, 4, 13
    eq.text(kbps_x + number_display_width(disp_h, 3) + 2, 8, "KBPS", t["lcd_label"], FONT4)
    eq.text(khz_x + number_display_width(disp_h, 2) + 2, 8, "KHZ", t["lcd_label"], FONT4)
    # the band area is one flat panel, so that thumbs look the same at every height
    eq.shape(rrect(4, 21, 236, 72, 3), t["eq_panel_rim"])
    eq.shape(rrect(5, 22, 235, 71, 2.5), t["eq_panel"])
    band_x0, band_y = 70, 23
    col_w, track_h, thumb_w, thumb_h = 4, 36, 14, 7
    slider_h = track_h + thumb_h
    # the 0 dB line and the scale
    mid = band_y + thumb_h // 2 + track_h // 2
    for yy, label in ((band_y + thumb_h // 2, "+12"), (mid, "0"), (band_y + thumb_h // 2 + track_h - 1, "-12")):
        eq.rect(band_x0 - 2, yy, thumb_w * 10 + 2, 1, t["eq_grid"])
        eq.text(band_x0 - 4 - text_width(label, FONT4), yy - 2, label, t["label_hi"], FONT4)
    # band k stands at x + k * (its own width), so the labels follow the thumbs' pitch
    for i, label in enumerate(BANDS):
        cx = band_x0 + i * thumb_w + thumb_w // 2
        eq.text(cx - text_width(label, FONT3) // 2, band_y + slider_h + 1, label, t["label_hi"], FONT3)
    eq.text(14 + thumb_w // 2 - text_width("PRE", FONT4) // 2, band_y + slider_h, "PRE", t["label_hi"], FONT4)

    skin.add("Eq_BackGrnd", file=skin.bitmap("eq_bg.bmp", eq), height=EQ_H)
    eq_buttons = [("Eq_On_Btn", "EQ ON", True, 6, 44), ("Eq_AutoLoad_Btn", "AUTO", True, 52, 38), ("Eq_Presets_Btn", "PRESETS", False, 92, 44)]
    for element, label, led, x, w in eq_buttons:
        skin.add(element, file=pill_button(skin, eq, element.lower() + ".bmp", x, 4, w, 13, label, led), x=x, y=4)
    skin.add("KBPS_Disp", x=kbps_x, y=disp_y, height=disp_h, color_txt=colour_text(t["lcd_lit"]), color_back=colour_text(t["lcd_unlit"]))
    skin.add("KHZ_Disp", x=khz_x, y=disp_y, height=disp_h, color_txt=colour_text(t["lcd_lit"]), color_back=colour_text(t["lcd_unlit"]))
    tr, th = v_slider(skin, eq, "band", band_x0, band_y, col_w, track_h, thumb_w, thumb_h)
    skin.add("EqBand_Sldrs", trackFile=tr, thumbFile=th, x=band_x0, y=band_y)
    # the preamplifier's slider sits in the band panel's left end
    tr, th = v_slider(skin, eq, "preamp", 14, band_y, col_w, track_h, thumb_w, thumb_h)
    skin.add("Aux_Sldr", trackFile=tr, thumbFile=th, x=14, y=band_y)

    # ---- the lists and their tool bars
    skin.add("Playlist_BackGrnd", color_back=colour_text(t["list_back"]), color_txt=colour_text(t["list_text"]))
    skin.add("Playlists_View", color_back=colour_text(t["list_back"]), color_txt=colour_text(t["list_text"]))
    # The tool bar places its buttons 16 pixels wide; they take the transport buttons' finish.
    bar = Img(16, 16, t["list_back"])
    for element, kind in (("Up_Btn", "up"), ("Down_Btn", "down"), ("Control_Btn", "multi"), ("Remove_Btn", "remove")):
        if t["round_buttons"]:
            rel = round_button(skin, bar, element.lower() + ".bmp", 0, 0, 16, kind)
        else:
            rel = square_button(skin, bar, element.lower() + ".bmp", 0, 0, 16, kind, 3)
        skin.add(element, file=rel)
    return skin


GRAPHITE = {
    "bg_top": (50, 55, 64), "bg_bot": (28, 31, 37), "bg_highlight": (78, 84, 96), "bg_shadow": (14, 15, 18),
    "lcd_rim_top": (10, 11, 13), "lcd_rim_bot": (88, 94, 106), "lcd_top": (6, 24, 30), "lcd_bot": (4, 16, 20),
    "lcd_lit": (96, 232, 255), "lcd_unlit": (18, 52, 62), "lcd_unlit2": (40, 96, 110),
    "btn_rim": (12, 13, 16), "btn_top": (120, 128, 142), "btn_bot": (62, 67, 78),
    "btn_top_p": (40, 44, 52), "btn_bot_p": (70, 76, 88), "btn_shine": (200, 208, 222),
    "sym": (228, 234, 242), "sym_p": (96, 232, 255),
    "label": (220, 226, 236), "label_p": (96, 232, 255), "label_bg": (130, 140, 156),
    "label_hi": (196, 206, 222), "lcd_label": (80, 170, 190),
    "on_top": (150, 244, 255), "on_bot": (40, 180, 214), "on_label": (4, 22, 30),
    "led_on": (236, 255, 255), "led_rim_on": (10, 60, 76), "led_off": (30, 40, 46),
    "groove_rim": (84, 92, 106), "bal_groove": (16, 18, 22),
    "fill_a": (20, 120, 150), "fill_b": (110, 236, 255), "groove": (10, 12, 15), "groove_edge": (0, 0, 0),
    "thumb_rim": (10, 11, 14), "thumb_top": (236, 240, 246), "thumb_bot": (140, 148, 162),
    "thumb_off_top": (110, 114, 122), "thumb_off_bot": (70, 74, 82), "thumb_mark": (20, 150, 190), "thumb_off_mark": (50, 54, 60),
    "eq_panel": (22, 25, 30), "eq_panel_rim": (12, 13, 16), "eq_grid": (44, 50, 60),
    "list_back": (22, 25, 30), "list_text": (190, 230, 240),
    "round_buttons": True, "square_radius": 6, "pill_round": True, "thumb_round": True,
}

SUNRISE = {
    "bg_top": (238, 232, 220), "bg_bot": (204, 196, 182), "bg_highlight": (255, 252, 244), "bg_shadow": (150, 142, 128),
    "lcd_rim_top": (120, 108, 90), "lcd_rim_bot": (255, 250, 240), "lcd_top": (44, 26, 10), "lcd_bot": (30, 17, 6),
    "lcd_lit": (255, 176, 48), "lcd_unlit": (72, 44, 16), "lcd_unlit2": (140, 92, 36),
    "btn_rim": (120, 70, 30), "btn_top": (255, 176, 84), "btn_bot": (226, 110, 34),
    "btn_top_p": (176, 82, 22), "btn_bot_p": (214, 112, 40), "btn_shine": (255, 236, 200),
    "sym": (70, 34, 10), "sym_p": (255, 236, 190),
    "label": (70, 34, 10), "label_p": (255, 236, 190), "label_bg": (118, 100, 80),
    "label_hi": (88, 62, 36), "lcd_label": (214, 140, 50),
    "on_top": (96, 46, 14), "on_bot": (60, 28, 8), "on_label": (255, 206, 110),
    "led_on": (255, 244, 130), "led_rim_on": (40, 18, 4), "led_off": (150, 70, 24),
    "groove_rim": (150, 136, 116), "bal_groove": (196, 186, 170),
    "fill_a": (240, 140, 40), "fill_b": (255, 204, 96), "groove": (168, 156, 138), "groove_edge": (130, 118, 100),
    "thumb_rim": (110, 66, 30), "thumb_top": (255, 246, 230), "thumb_bot": (222, 196, 160),
    "thumb_off_top": (214, 208, 198), "thumb_off_bot": (180, 172, 160), "thumb_mark": (226, 110, 34), "thumb_off_mark": (150, 142, 130),
    "eq_panel": (222, 215, 202), "eq_panel_rim": (170, 160, 144), "eq_grid": (196, 186, 170),
    "list_back": (246, 240, 228), "list_text": (70, 40, 16),
    "round_buttons": False, "square_radius": 6, "pill_round": False, "thumb_round": False,
}

LAYOUT_GRAPHITE = {"lcd": (4, 236), "time_x": 8, "banner": (88, 8, 114, 15), "brand": (202, 25), "cover": (207, 5, 26),
                   "buttons_x": 6, "button_d": 28, "button_gap": 2}
LAYOUT_SUNRISE = {"lcd": (4, 236), "time_x": 158, "banner": (37, 8, 116, 15), "brand": (37, 25), "cover": (7, 5, 26),
                  "buttons_x": 7, "button_d": 27, "button_gap": 3}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "Skins")
    build("Default_Skin", "Default", GRAPHITE, LAYOUT_GRAPHITE).write(out)
    build("Sunrise", "Sunrise", SUNRISE, LAYOUT_SUNRISE).write(out)


if __name__ == "__main__":
    main()
