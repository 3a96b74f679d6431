#!/usr/bin/env python3
"""Draws the game's application icon: a black limousine with chrome trim on an evening-blue rounded tile.

Writes packaging/icons/hicolor/NxN/apps/limo.png for every size the desktop uses, a scalable SVG of the
same drawing, and packaging/icons/maskable/limo-512.png for the browser's app: the drawing smaller on a
square with no transparent corners, so a phone's launcher can cut it to its own shape (a circle, a squircle)
and keep all of the car. Pure Python (zlib only), so anyone can remake or restyle it:

    python3 tools/icons/make_app_icon.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "packaging", "icons", "hicolor")
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
MASKABLE_OUT = os.path.join(ROOT, "packaging", "icons", "maskable")
# A maskable icon's launcher keeps at least the circle of 0.4 round the centre: the tile shrinks to fit it.
MASKABLE_SCALE = 0.72

# The drawing, in a 0..1 square: (kind, parameters, RGBA), painted in order.
TILE = (0.06, 0.06, 0.94, 0.94, 0.18)  # x0, y0, x1, y1, corner radius
SKY_TOP, SKY_BOTTOM = (38, 62, 120), (240, 150, 70)
ROAD = (0.06, 0.70, 0.94, 0.94)
SHAPES = [
    ("rect", (0.06, 0.70, 0.94, 0.94, 0.0), (48, 50, 56, 255)),  # road
    ("rect", (0.14, 0.80, 0.30, 0.82, 0.0), (235, 225, 170, 255)),  # lane marks
    ("rect", (0.42, 0.80, 0.58, 0.82, 0.0), (235, 225, 170, 255)),
    ("rect", (0.70, 0.80, 0.86, 0.82, 0.0), (235, 225, 170, 255)),
    ("rect", (0.28, 0.44, 0.80, 0.56, 0.05), (20, 22, 28, 255)),  # cabin roof line
    ("rect", (0.31, 0.465, 0.46, 0.545, 0.02), (110, 140, 170, 255)),  # windows, tinted
    ("rect", (0.48, 0.465, 0.63, 0.545, 0.02), (110, 140, 170, 255)),
    ("rect", (0.65, 0.465, 0.77, 0.545, 0.02), (110, 140, 170, 255)),
    ("rect", (0.10, 0.54, 0.92, 0.68, 0.05), (14, 15, 20, 255)),  # long body
    ("rect", (0.10, 0.600, 0.92, 0.615, 0.0), (215, 220, 228, 255)),  # chrome trim
    ("rect", (0.895, 0.56, 0.92, 0.59, 0.0), (255, 244, 200, 255)),  # head light
    ("rect", (0.10, 0.56, 0.125, 0.59, 0.0), (230, 40, 40, 255)),  # tail light
    ("circle", (0.24, 0.68, 0.075), (25, 25, 25, 255)),  # tyres
    ("circle", (0.78, 0.68, 0.075), (25, 25, 25, 255)),
    ("circle", (0.24, 0.68, 0.038), (200, 205, 212, 255)),  # rims
    ("circle", (0.78, 0.68, 0.038), (200, 205, 212, 255)),
]


def inside_round_rect(x, y, r):
    x0, y0, x1, y1, rad = r
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + rad), x1 - rad)
    cy = min(max(y, y0 + rad), y1 - rad)
    return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad + 1e-12


def colour_at(x, y):
    if not inside_round_rect(x, y, TILE):
        return (0, 0, 0, 0)
    t = (y - TILE[1]) / (TILE[3] - TILE[1])
    c = tuple(int(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM)) + (255,)
    for kind, p, rgba in SHAPES:
        if kind == "rect":
            hit = inside_round_rect(x, y, p)
        else:
            hit = (x - p[0]) ** 2 + (y - p[1]) ** 2 <= p[2] ** 2
        if hit and inside_round_rect(x, y, TILE):
            c = rgba
    return c


def maskable_colour_at(x, y):
    """The drawing at MASKABLE_SCALE, and round it the sky and the road carried on to the square's edges."""
    u, v = 0.5 + (x - 0.5) / MASKABLE_SCALE, 0.5 + (y - 0.5) / MASKABLE_SCALE
    c = colour_at(u, v)
    if c[3]:
        return c
    if v >= ROAD[1]:
        return SHAPES[0][2]
    t = min(max((v - TILE[1]) / (TILE[3] - TILE[1]), 0.0), 1.0)
    return tuple(int(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM)) + (255,)


def render(size, samples=4, colour=colour_at):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = colour((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if acc[3]:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def svg():
    def hexc(rgba):
        return "#%02x%02x%02x" % rgba[:3]

    s = 512
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 {s} {s}">',
           '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
           f'<stop offset="0" stop-color="{hexc(SKY_TOP)}"/><stop offset="1" stop-color="{hexc(SKY_BOTTOM)}"/>'
           '</linearGradient><clipPath id="tile">'
           f'<rect x="{TILE[0]*s}" y="{TILE[1]*s}" width="{(TILE[2]-TILE[0])*s}" height="{(TILE[3]-TILE[1])*s}" '
           f'rx="{TILE[4]*s}"/></clipPath></defs>',
           '<g clip-path="url(#tile)">',
           f'<rect x="0" y="0" width="{s}" height="{s}" fill="url(#sky)"/>']
    for kind, p, rgba in SHAPES:
        if kind == "rect":
            out.append(f'<rect x="{p[0]*s:.1f}" y="{p[1]*s:.1f}" width="{(p[2]-p[0])*s:.1f}" '
                       f'height="{(p[3]-p[1])*s:.1f}" rx="{p[4]*s:.1f}" fill="{hexc(rgba)}"/>')
        else:
            out.append(f'<circle cx="{p[0]*s:.1f}" cy="{p[1]*s:.1f}" r="{p[2]*s:.1f}" fill="{hexc(rgba)}"/>')
    out += ["</g>", "</svg>", ""]
    return "\n".join(out)


def main():
    for size in SIZES:
        folder = os.path.join(OUT, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "limo.png"), "wb") as f:
            f.write(png(size, render(size)))
    folder = os.path.join(OUT, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "limo.svg"), "w") as f:
        f.write(svg())
    os.makedirs(MASKABLE_OUT, exist_ok=True)
    with open(os.path.join(MASKABLE_OUT, "limo-512.png"), "wb") as f:
        f.write(png(512, render(512, colour=maskable_colour_at)))


if __name__ == "__main__":
    main()
