#!/usr/bin/env python3
"""Draws the templates pane's "Create new graph" icon (25 x 25: three bars
and a plus) as resources/manager/icons/1069.png.
Run from the repository root: python3 tools/reportericons/make_new_graph_icon.py"""
import struct
import zlib

W = H = 25


def png(pixels):
    raw = b''.join(b'\0' + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


p = [[(0, 0, 0, 0)] * W for _ in range(H)]


def rect(x0, y0, x1, y1, c):
    for y in range(max(0, y0), min(H, y1 + 1)):
        for x in range(max(0, x0), min(W, x1 + 1)):
            p[y][x] = c


edge = (40, 40, 40, 255)
rect(1, 23, 19, 23, edge)  # the axis
rect(1, 4, 1, 23, edge)
for x0, top, colour in ((3, 14, (52, 101, 164, 255)), (8, 8, (78, 154, 6, 255)), (13, 17, (204, 0, 0, 255))):
    rect(x0, top, x0 + 3, 22, edge)
    rect(x0 + 1, top + 1, x0 + 2, 22, colour)
green = (30, 150, 30, 255)
rect(19, 2, 21, 12, green)  # the plus
rect(15, 6, 25, 8, green)
with open('resources/manager/icons/1069.png', 'wb') as f:
    f.write(png(p))
