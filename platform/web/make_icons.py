#!/usr/bin/env python3
"""Draws the installed game's icons: a white ball by a flag on a green, as PNGs of the given sizes.
   make_icons.py OUT_DIR SIZE..."""
import math
import struct
import sys
import zlib


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    raw = b''.join(b'\0' + bytes(r) for r in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def icon(n):
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            u, v = (x + 0.5) / n, (y + 0.5) / n
            # A rounded green square that fills the icon, so maskable crops keep the picture.
            r, g, b = 46 + int(30 * v), 125 + int(40 * (1 - v)), 50
            # The hole, dark, low in the middle.
            if (u - 0.5) ** 2 / 0.03 + (v - 0.74) ** 2 / 0.006 < 1:
                r, g, b = 20, 40, 20
            # The flag's pole and cloth.
            if abs(u - 0.56) < 0.012 and 0.22 < v < 0.74:
                r, g, b = 235, 235, 235
            if 0.568 < u < 0.76 and 0.22 < v < 0.22 + 0.14 * (1 - (u - 0.568) / 0.192):
                r, g, b = 220, 40, 40
            # The ball, shaded from the top left.
            d = math.hypot(u - 0.36, v - 0.64)
            if d < 0.11:
                shade = 1 - 0.35 * max(0.0, ((u - 0.32) + (v - 0.6)) / 0.22)
                r = g = b = int(250 * max(0.55, min(1.0, shade)))
            row += [r, g, b, 255]
        rows.append(row)
    return png(n, n, rows)


if __name__ == '__main__':
    out = sys.argv[1]
    for size in sys.argv[2:]:
        with open(f'{out}/icon-{size}.png', 'wb') as f:
            f.write(icon(int(size)))
