#!/usr/bin/env python3
"""Draws the program icon (a blue rounded square with a white eye outline) into icons/.

Writes the PNG sizes the bundle lists and icons/32x32.rgba, the raw 32 by 32 RGBA default
window icon that the program compiles in. Run again after changing the drawing.
"""
import math
import os
import struct
import zlib

BLUE = (37, 99, 235)
WHITE = (255, 255, 255)
SUPERSAMPLE = 4


def coverage(size):
    """Per pixel: (square coverage, eye-outline coverage), each 0..1."""
    n = size * SUPERSAMPLE
    radius = 0.22 * n
    stroke = max(0.075 * n, 1.6 * SUPERSAMPLE)
    cx = cy = n / 2
    # The eye: two circular arcs meeting at the corners, and a round iris.
    half_width = 0.34 * n
    lid_height = 0.19 * n
    lid_radius = (half_width ** 2 + lid_height ** 2) / (2 * lid_height)
    iris_radius = 0.11 * n
    square = [[0.0] * size for _ in range(size)]
    eye = [[0.0] * size for _ in range(size)]
    for y in range(n):
        for x in range(n):
            px, py = x + 0.5, y + 0.5
            dx = max(radius - px, 0, px - (n - radius))
            dy = max(radius - py, 0, py - (n - radius))
            if dx * dx + dy * dy > radius * radius:
                continue
            square[y // SUPERSAMPLE][x // SUPERSAMPLE] += 1
            on_eye = False
            if abs(px - cx) <= half_width + stroke / 2:
                for sign in (1, -1):
                    centre_y = cy + sign * (lid_radius - lid_height)
                    d = math.hypot(px - cx, py - centre_y)
                    if abs(d - lid_radius) <= stroke / 2 and (py - cy) * sign <= stroke / 2:
                        on_eye = True
            if abs(math.hypot(px - cx, py - cy) - iris_radius) <= stroke / 2:
                on_eye = True
            if on_eye:
                eye[y // SUPERSAMPLE][x // SUPERSAMPLE] += 1
    area = SUPERSAMPLE * SUPERSAMPLE
    return [[(square[y][x] / area, eye[y][x] / area) for x in range(size)] for y in range(size)]


def rgba(size):
    out = bytearray()
    for row in coverage(size):
        for square, eye in row:
            if square == 0:
                out += bytes(4)
                continue
            mix = min(eye / square, 1.0)
            colour = [round(BLUE[i] * (1 - mix) + WHITE[i] * mix) for i in range(3)]
            out += bytes(colour + [round(255 * square)])
    return bytes(out)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + pixels[y * size * 4:(y + 1) * size * 4] for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons")
    os.makedirs(folder, exist_ok=True)
    for name, size in (("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256), ("icon.png", 512)):
        pixels = rgba(size)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(size, pixels))
        if size == 32:
            with open(os.path.join(folder, "32x32.rgba"), "wb") as f:
                f.write(pixels)


if __name__ == "__main__":
    main()
