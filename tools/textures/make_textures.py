#!/usr/bin/env python3
"""Paints the game's textures and writes them as PNG files into assets/textures/.

Plain Python, no image library: every texture is a function of its pixel's place (u, v in 0..1) plus a
seeded value noise, so running the script again gives the same files. Each texture tiles: its left edge
meets its right edge and its top its bottom. The sizes in the comments are what one repeat covers in
the world (in metres), which is what the scene and the model generator assume.

    python3 tools/textures/make_textures.py [OUT_DIR]
"""
import math
import os
import random
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: a list of rows, each a list of (r, g, b) or (r, g, b, a) tuples of 0..255."""
    channels = len(pixels[0][0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for px in row:
            raw.extend(max(0, min(255, int(round(c)))) for c in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    colour_type = 6 if channels == 4 else 2
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


class Noise:
    """Tiling value noise: a grid of random values, smoothly blended, wrapping at the grid's size."""

    def __init__(self, seed, cells):
        rng = random.Random(seed)
        self.cells = cells
        self.grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, u, v):
        x, y = u * self.cells, v * self.cells
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        n = self.cells
        g = self.grid
        a = g[y0 % n][x0 % n] + (g[y0 % n][(x0 + 1) % n] - g[y0 % n][x0 % n]) * fx
        b = g[(y0 + 1) % n][x0 % n] + (g[(y0 + 1) % n][(x0 + 1) % n] - g[(y0 + 1) % n][x0 % n]) * fx
        return a + (b - a) * fy


class Grain:
    """Several octaves of noise plus per-pixel speckle: the surface of asphalt, concrete, stone."""

    def __init__(self, seed, base_cells=4, octaves=4):
        self.layers = [Noise(seed * 31 + i, base_cells << i) for i in range(octaves)]
        self.rng = random.Random(seed)

    def at(self, u, v):
        total, weight, w = 0.0, 0.0, 1.0
        for layer in self.layers:
            total += layer.at(u, v) * w
            weight += w
            w *= 0.5
        return total / weight


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(colour, f):
    return tuple(c * f for c in colour)


def paint(width, height, fn):
    return [[fn((x + 0.5) / width, (y + 0.5) / height) for x in range(width)] for y in range(height)]


def asphalt_base(grain, speckle, u, v):
    g = grain.at(u, v)
    s = speckle.random()
    base = (62, 64, 68)
    c = shade(base, 0.82 + 0.3 * g)
    if s > 0.985:
        c = shade(c, 1.35)
    elif s < 0.02:
        c = shade(c, 0.7)
    return c


def road(u, v, grain, speckle):
    """12 m across (u), 12 m along (v): edge lines and a dashed centre line."""
    c = asphalt_base(grain, speckle, u, v)
    across = u * 12.0
    along = v * 12.0
    paint_white = (225, 225, 218)
    worn = 0.75 + 0.25 * grain.at(v * 3, u * 3)
    line = False
    if 0.5 < across < 0.65 or 11.35 < across < 11.5:
        line = True
    if 5.9 < across < 6.1 and (along % 6.0) < 3.0:
        line = True
    if line:
        c = mix(c, paint_white, worn)
    return c


def junction(u, v, grain, speckle):
    """12 m by 12 m: plain asphalt with a zebra crossing along each edge."""
    c = asphalt_base(grain, speckle, u, v)
    x, y = u * 12.0, v * 12.0
    worn = 0.7 + 0.3 * grain.at(v * 2, u * 2)
    paint_white = (228, 228, 220)
    band = 2.2
    in_band_x = (x < band or x > 12 - band) and 1.0 < y < 11.0
    in_band_y = (y < band or y > 12 - band) and 1.0 < x < 11.0
    if in_band_y and (x % 1.2) < 0.6:
        c = mix(c, paint_white, worn)
    elif in_band_x and (y % 1.2) < 0.6:
        c = mix(c, paint_white, worn)
    return c


def pavement(u, v, grain, speckle):
    """4 m by 4 m: square slabs of 1 m with darker joints."""
    x, y = u * 4.0, v * 4.0
    slab = (int(x) * 7 + int(y) * 13) % 5
    base = shade((168, 164, 156), 0.9 + 0.04 * slab)
    g = grain.at(u, v)
    c = shade(base, 0.88 + 0.2 * g)
    fx, fy = x % 1.0, y % 1.0
    if fx < 0.03 or fx > 0.97 or fy < 0.03 or fy > 0.97:
        c = shade(c, 0.62)
    return c


def kerb(u, v, grain, speckle):
    """1 m along (u), the stone's width across (v): granite blocks with joints."""
    g = grain.at(u, v)
    c = shade((190, 188, 182), 0.85 + 0.25 * g)
    if (u * 4.0) % 1.0 < 0.04:
        c = shade(c, 0.6)
    return c


def grass(u, v, grain, speckle):
    """8 m by 8 m of lawn: patches of lighter and darker green, blades as speckle."""
    g = grain.at(u, v)
    patch = grain.at(u * 0.5 + 0.3, v * 0.5 + 0.7)
    c = mix((58, 104, 44), (98, 140, 60), patch)
    c = shade(c, 0.8 + 0.35 * g)
    s = speckle.random()
    if s > 0.9:
        c = shade(c, 1.18)
    elif s < 0.08:
        c = shade(c, 0.8)
    return c


def facade(style):
    """One bay of 4 m across (u) by one floor of 3.5 m (v, top down): wall, a window with its frame,
    sill and lintel. Styles: brick, stone, glass."""

    def fn(u, v, grain, speckle):
        x, y = u * 4.0, v * 3.5
        g = grain.at(u, v)
        if style == "brick":
            row = int(y / 0.25)
            off = 0.5 if row % 2 else 0.0
            bx = (x / 0.5 + off) % 1.0
            by = (y / 0.25) % 1.0
            tone = ((int(x / 0.5 + off) * 17 + row * 31) % 7) / 7.0
            wall = mix((150, 70, 52), (178, 92, 66), tone)
            wall = shade(wall, 0.85 + 0.25 * g)
            if bx < 0.06 or by < 0.1:
                wall = (196, 188, 172)
        elif style == "stone":
            row = int(y / 0.7)
            off = 0.5 if row % 2 else 0.0
            bx = (x / 1.4 + off) % 1.0
            by = (y / 0.7) % 1.0
            wall = shade((214, 200, 170), 0.88 + 0.18 * g)
            if bx < 0.02 or by < 0.04:
                wall = shade(wall, 0.78)
        else:
            wall = shade((120, 128, 138), 0.9 + 0.15 * g)
        if style == "glass":
            # Curtain wall: a big pane per bay with a mullion, a spandrel band at the floor.
            if y > 2.9 or x < 0.12 or x > 3.88 or abs(x - 2.0) < 0.06:
                return wall
            sky = mix((150, 180, 205), (70, 90, 115), y / 2.9)
            return shade(sky, 0.85 + 0.2 * grain.at(u * 2, v * 0.5))
        left, right, top, bottom = 1.0, 3.0, 0.7, 2.6
        if left - 0.12 < x < right + 0.12 and top - 0.15 < y < top:
            return shade(wall, 0.8)  # lintel
        if left - 0.15 < x < right + 0.15 and bottom < y < bottom + 0.14:
            return (205, 202, 195)  # sill
        if left < x < right and top < y < bottom:
            fx, fy = (x - left) / (right - left), (y - top) / (bottom - top)
            if fx < 0.05 or fx > 0.95 or fy < 0.05 or fy > 0.95 or abs(fx - 0.5) < 0.025 or abs(fy - 0.35) < 0.025:
                return (232, 230, 224)  # frame and glazing bars
            glass = mix((120, 150, 180), (40, 52, 66), fy)
            return shade(glass, 0.85 + 0.2 * grain.at(u * 3, v * 3))
        return wall

    return fn


def shopfront(u, v, grain, speckle):
    """One bay of 4 m (u) by the 4.5 m ground floor (v, top down): fascia, display window, a door."""
    x, y = u * 4.0, v * 4.5
    g = grain.at(u, v)
    if y < 0.7:
        return shade((52, 70, 92), 0.9 + 0.15 * g)  # fascia
    if y > 4.3:
        return shade((120, 118, 112), 0.9 + 0.1 * g)  # plinth
    if 2.6 < x < 3.7 and y > 1.4:
        if abs(x - 2.6) < 0.08 or abs(x - 3.7) < 0.08 or y < 1.5:
            return (60, 60, 62)
        if 3.45 < x < 3.55 and 2.9 < y < 3.0:
            return (210, 190, 120)  # handle
        return shade((92, 62, 42), 0.85 + 0.2 * g)  # door
    if 0.2 < x < 2.4 and 1.0 < y < 4.1:
        if x < 0.28 or x > 2.32 or y < 1.08 or y > 4.02:
            return (60, 60, 62)
        return mix((210, 200, 170), (90, 110, 130), (y - 1.0) / 3.1)  # lit display
    return shade((170, 164, 152), 0.85 + 0.2 * g)


def roof(u, v, grain, speckle):
    """8 m by 8 m of gravel roof."""
    g = grain.at(u, v)
    c = shade((112, 108, 102), 0.75 + 0.4 * g)
    if speckle.random() > 0.9:
        c = shade(c, 1.25)
    return c


def ramp(u, v, grain, speckle):
    """14 m across (u), 14 m along (v): concrete deck with yellow-black edges and chevrons pointing on."""
    x, y = u * 14.0, v * 14.0
    g = grain.at(u, v)
    c = shade((150, 148, 142), 0.8 + 0.3 * g)
    if x < 0.8 or x > 13.2:
        stripe = int((x + y) / 0.8) % 2
        return (220, 180, 30) if stripe else (30, 30, 30)
    d = abs(x - 7.0)
    p = (y + d * 0.8) % 7.0
    if d < 4.5 and p < 1.0:
        c = mix(c, (230, 190, 40), 0.85)
    return c


def barrier(u, v, grain, speckle):
    """2 m along (u) by the barrier's height (v): red and white blocks."""
    g = grain.at(u, v)
    red = int(u * 2.0) % 2 == 0
    c = (200, 36, 30) if red else (236, 236, 230)
    return shade(c, 0.88 + 0.16 * g)


def finish(u, v, grain, speckle):
    """The finish banner: a checker of 8 by 2 squares."""
    dark = (int(u * 8) + int(v * 2)) % 2 == 0
    c = (26, 26, 28) if dark else (240, 240, 236)
    return shade(c, 0.92 + 0.1 * grain.at(u, v))


TEXTURES = {
    "road": (256, 256, road, 1),
    "junction": (256, 256, junction, 2),
    "pavement": (256, 256, pavement, 3),
    "kerb": (64, 16, kerb, 4),
    "grass": (256, 256, grass, 5),
    "facade_brick": (128, 112, facade("brick"), 6),
    "facade_stone": (128, 112, facade("stone"), 7),
    "facade_glass": (128, 112, facade("glass"), 8),
    "shopfront": (128, 144, shopfront, 9),
    "roof": (128, 128, roof, 10),
    "ramp": (256, 256, ramp, 11),
    "barrier": (64, 16, barrier, 12),
    "finish": (256, 64, finish, 13),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "textures")
    os.makedirs(out, exist_ok=True)
    for name, (w, h, fn, seed) in TEXTURES.items():
        grain = Grain(seed)
        speckle = random.Random(seed * 7 + 1)
        pixels = paint(w, h, lambda u, v: fn(u, v, grain, speckle))
        write_png(os.path.join(out, name + ".png"), w, h, pixels)
        print("wrote", name + ".png")


if __name__ == "__main__":
    main()
