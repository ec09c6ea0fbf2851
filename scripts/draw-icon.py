#!/usr/bin/env python3
"""Draws the desktop icon (packaging/tumblora-SIZE.png): a human stack of three cheerleaders with a
fourth flipping above it, on a rounded dusk-coloured tile. Pure standard library; run it again after
changing the drawing and commit the PNGs it writes.

    scripts/draw-icon.py [SIZE...]      (default: 64 256)
"""
import math
import os
import struct
import sys
import zlib

SUPERSAMPLE = 4  # samples per pixel along each axis, for smooth edges


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def inside_round_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_capsule(x, y, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + dx * t, ay + dy * t
    return (x - px) ** 2 + (y - py) ** 2 <= r * r


def figure(x, y, cx, feet_y, height, angle):
    """A cheerleader as a head and a body capsule, standing on feet_y, rotated by angle about her middle."""
    mid_y = feet_y - height / 2
    c, s = math.cos(angle), math.sin(angle)
    # Into the figure's own frame (upright, origin at her middle).
    lx = c * (x - cx) + s * (y - mid_y)
    ly = -s * (x - cx) + c * (y - mid_y)
    head_r = height * 0.17
    body_r = height * 0.19
    if lx * lx + (ly + height / 2 - head_r) ** 2 <= head_r * head_r:
        return "head"
    if inside_capsule(lx, ly, 0, -height / 2 + head_r * 2.3, 0, height / 2 - body_r, body_r):
        return "body"
    return None


def colour_at(x, y):
    """Colour (r, g, b, a) at a point of the unit tile, y down."""
    if not inside_round_rect(x, y, 0.03, 0.03, 0.97, 0.97, 0.2):
        return (0, 0, 0, 0)
    sky = lerp((255, 160, 122), (120, 86, 190), y)  # dusk: warm at the top, violet below
    # The flip's arc: a thin ring segment over the stack.
    d = math.hypot(x - 0.52, y - 0.42)
    a = math.atan2(y - 0.42, x - 0.52)
    if abs(d - 0.28) < 0.02 and -math.pi * 0.97 < a < -math.pi * 0.42:
        return (255, 244, 214, 255)
    # The stack: two at the bottom, one on their shoulders, one flipping above.
    stack = [
        (0.37, 0.93, 0.30, 0.0, (232, 64, 112)),
        (0.63, 0.93, 0.30, 0.0, (232, 64, 112)),
        (0.50, 0.67, 0.27, 0.0, (255, 196, 54)),
        (0.72, 0.30, 0.22, 2.5, (255, 255, 255)),
    ]
    skin = (255, 214, 182)
    for cx, feet, h, ang, shirt in stack:
        part = figure(x, y, cx, feet, h, ang)
        if part == "head":
            return skin + (255,)
        if part == "body":
            return shirt + (255,)
    return tuple(int(v) for v in sky) + (255,)


def draw(size):
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    r, g, b, a = colour_at((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (n * n)
            if acc[3]:
                row += bytes(int(round(acc[i] / acc[3])) for i in range(3))
            else:
                row += b"\0\0\0"
            row.append(int(round(alpha)))
        rows.append(bytes(row))
    return png(size, size, b"".join(rows))


def png(w, h, raw):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    sizes = [int(s) for s in sys.argv[1:]] or [64, 256]
    out_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging")
    os.makedirs(out_dir, exist_ok=True)
    for size in sizes:
        path = os.path.join(out_dir, f"tumblora-{size}.png")
        with open(path, "wb") as f:
            f.write(draw(size))
        print(path)


if __name__ == "__main__":
    main()
