#!/usr/bin/env python3
"""Reference relief of a picture: grey by 0.30/0.59/0.11, a 3x3 kernel of
+1/-1 cells by direction, v = s / 6 toward zero, e = v x depth limited to
[-127, 128], alpha |e| and level (e + 127) mod 256; the border transparent.

usage: emboss_golden.py WIDTH HEIGHT DIRECTION DEPTH < argb-rows > argb-rows
(bytes B, G, R, A per pixel, rows top-down)."""
import sys

PLUS = [
    [(0, 0), (0, 1), (0, 2)], [(0, 1), (0, 2), (1, 2)], [(0, 2), (1, 2), (2, 2)], [(1, 2), (2, 1), (2, 2)],
    [(2, 0), (2, 1), (2, 2)], [(1, 0), (2, 0), (2, 1)], [(0, 0), (1, 0), (2, 0)], [(0, 0), (0, 1), (1, 0)],
]


def main():
    w, h, direction, depth = (int(a) for a in sys.argv[1:5])
    data = sys.stdin.buffer.read()
    grey = [[0] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            b, g, r = data[(y * w + x) * 4:(y * w + x) * 4 + 3]
            grey[y][x] = min(255, max(0, int(0.30 * r + 0.59 * g + 0.11 * b + 0.5)))
    kernel = [[0] * 3 for _ in range(3)]
    if 0 <= direction <= 7:
        for (r, c) in PLUS[direction]:
            kernel[r][c] = 1
            kernel[2 - r][2 - c] = -1
    out = bytearray(w * h * 4)
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            s = sum(kernel[r][c] * grey[y + r - 1][x + c - 1] for r in range(3) for c in range(3))
            v = int(s / 6)
            e = max(-127, min(128, int(v * depth)))
            level = (e + 127) % 256
            out[(y * w + x) * 4:(y * w + x) * 4 + 4] = bytes((level, level, level, abs(e)))
    sys.stdout.buffer.write(bytes(out))


main()
