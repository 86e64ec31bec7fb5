#!/usr/bin/env python3
"""Draws the program's pictures and writes them as .ico files (32-bit BGRA entries).

Each picture is a function from a point in the unit square to a colour with coverage; every size
is rendered from it directly, so small sizes are as sharp as large ones.

    make_icons.py OUTPUT_DIR
"""
import math
import os
import struct
import sys

# --- shapes: signed distances in picture units (negative inside) -------------------------------

def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r

def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r

def segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - r

def arc(x, y, cx, cy, r, width, a0, a1):
    """Ring of radius r between angles a0..a1 (radians, y down), round ends."""
    ang = math.atan2(y - cy, x - cx)
    def inside(a):
        a = (a - a0) % (2 * math.pi)
        return a <= (a1 - a0) % (2 * math.pi)
    if inside(ang):
        return abs(math.hypot(x - cx, y - cy) - r) - width
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]
    return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width

def gear(x, y, cx, cy, r, teeth, depth):
    ang = math.atan2(y - cy, x - cx)
    wave = math.cos(ang * teeth)
    bump = depth * max(-1.0, min(1.0, wave * 2.2))  # square-ish teeth
    return math.hypot(x - cx, y - cy) - (r + bump * 0.5)

# --- pictures: list of (distance function, RGBA) layers, painted in order ----------------------

ORANGE, ORANGE_DARK, ORANGE_LIGHT = (242, 140, 40), (176, 86, 16), (255, 186, 110)
CONE, CONE_RIM, DOME = (44, 34, 28), (92, 70, 56), (70, 56, 46)

def snap(value, size):
    """The nearest whole pixel at this size: straight edges land on pixel boundaries, so a small
    icon has no half-covered (pale) fringe against a light taskbar."""
    return round(value * size) / size

def speaker(x, y, size):
    return [
        (rounded_box(x, y, 0.5, 0.5, snap(0.34, size), snap(0.46, size), 0.09), ORANGE_DARK),
        (rounded_box(x, y, 0.5, 0.5, snap(0.34, size) - 1 / size if size <= 24 else 0.30,
                     snap(0.46, size) - 1 / size if size <= 24 else 0.42, 0.07), ORANGE),
        (rounded_box(x, y, 0.5, 0.14, 0.24, 0.035, 0.035), ORANGE_LIGHT),
        (circle(x, y, 0.5, 0.30, 0.095), CONE_RIM),
        (circle(x, y, 0.5, 0.30, 0.065), CONE),
        (circle(x, y, 0.5, 0.66, 0.225), CONE_RIM),
        (circle(x, y, 0.5, 0.66, 0.185), CONE),
        (circle(x, y, 0.5, 0.66, 0.075), DOME),
    ]

def gears(x, y, size):
    steel, steel_dark, hole = (176, 184, 196), (104, 112, 124), (0, 0, 0, 0)
    return [
        (gear(x, y, 0.42, 0.44, 0.30, 8, 0.10), steel_dark),
        (gear(x, y, 0.42, 0.44, 0.26, 8, 0.10), steel),
        (circle(x, y, 0.42, 0.44, 0.10), hole),
        (gear(x, y, 0.76, 0.76, 0.17, 6, 0.07), steel_dark),
        (gear(x, y, 0.76, 0.76, 0.145, 6, 0.07), steel),
        (circle(x, y, 0.76, 0.76, 0.055), hole),
    ]

def dollar(x, y, size):
    green, green_dark, white = (64, 168, 92), (30, 110, 56), (250, 250, 250)
    s = min(
        arc(x, y, 0.5, 0.385, 0.115, 0.045, math.radians(90), math.radians(-40)),
        arc(x, y, 0.5, 0.615, 0.115, 0.045, math.radians(-90), math.radians(140)),
        segment(x, y, 0.5, 0.17, 0.5, 0.83, 0.035),
    )
    return [
        (circle(x, y, 0.5, 0.5, 0.47), green_dark),
        (circle(x, y, 0.5, 0.5, 0.42), green),
        (s, white),
    ]

def information(x, y, size):
    blue, blue_dark, white = (64, 132, 230), (32, 84, 170), (250, 250, 250)
    return [
        (circle(x, y, 0.5, 0.5, 0.47), blue_dark),
        (circle(x, y, 0.5, 0.5, 0.42), blue),
        (circle(x, y, 0.5, 0.28, 0.07), white),
        (rounded_box(x, y, 0.5, 0.61, 0.06, 0.19, 0.03), white),
    ]

def devices(x, y, size):
    """Two loudspeaker boxes of the icon's orange, one behind the other: the devices."""
    layers = []
    for cx, cy, rim, face in ((0.64, 0.40, CONE_RIM, ORANGE_DARK), (0.38, 0.60, ORANGE_DARK, ORANGE)):
        layers += [
            (rounded_box(x, y, cx, cy, 0.22, 0.34, 0.06), rim),
            (rounded_box(x, y, cx, cy, 0.18, 0.30, 0.045), face),
            (circle(x, y, cx, cy - 0.14, 0.06), CONE),
            (circle(x, y, cx, cy + 0.09, 0.13), CONE_RIM),
            (circle(x, y, cx, cy + 0.09, 0.10), CONE),
        ]
    return layers

def render(picture, size):
    """BGRA rows, top to bottom; one sample per pixel, edges smoothed by distance."""
    px = 1.0 / size
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            x, y = (i + 0.5) * px, (j + 0.5) * px
            r = g = b = a = 0.0
            for dist, colour in picture(x, y, size):
                cover = max(0.0, min(1.0, 0.5 - dist / px))
                if cover == 0.0:
                    continue
                if len(colour) == 4:  # a hole: cut through what is below
                    r, g, b, a = r * (1 - cover), g * (1 - cover), b * (1 - cover), a * (1 - cover)
                    continue
                # premultiplied "over"
                r = colour[0] * cover + r * (1 - cover)
                g = colour[1] * cover + g * (1 - cover)
                b = colour[2] * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a > 0:
                row += bytes((round(b / a), round(g / a), round(r / a), round(a * 255)))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return rows

def ico_entry(rows, size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(reversed(rows))  # DIBs are stored bottom-up
    mask_stride = ((size + 31) // 32) * 4
    mask = b"\0" * (mask_stride * size)  # all opaque by mask; alpha decides
    return header + pixels + mask

def write_ico(path, picture, sizes):
    images = [ico_entry(render(picture, s), s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        dim = 0 if s >= 256 else s
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))

SMALL = [16, 20, 24, 32, 40, 48, 64]
PICTURES = {
    "speaker.ico": (speaker, SMALL + [72, 96, 128, 148, 256]),
    "gears.ico": (gears, SMALL),
    "devices.ico": (devices, SMALL),
    "dollar.ico": (dollar, SMALL),
    "information.ico": (information, SMALL),
}

def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, (picture, sizes) in PICTURES.items():
        write_ico(os.path.join(out, name), picture, sizes)

if __name__ == "__main__":
    main()
