#!/usr/bin/env python3
"""Draws the project tree's 16 x 16 node pictures and the note and details
buttons' icons as PNG files (resources/manager/images and icons).
Run from the repository root: python3 tools/treeicons/make_tree_icons.py"""
import os
import struct
import zlib

W = H = 16


def png(pixels):
    raw = b''.join(b'\0' + bytes(c for px in row for c in px) for row in pixels)
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


class Canvas:
    def __init__(self):
        self.p = [[(0, 0, 0, 0)] * W for _ in range(H)]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(H, y1 + 1)):
            for x in range(max(0, x0), min(W, x1 + 1)):
                self.p[y][x] = c

    def frame(self, x0, y0, x1, y1, c):
        self.rect(x0, y0, x1, y0, c)
        self.rect(x0, y1, x1, y1, c)
        self.rect(x0, y0, x0, y1, c)
        self.rect(x1, y0, x1, y1, c)

    def disc(self, cx, cy, r, c):
        for y in range(H):
            for x in range(W):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.p[y][x] = c


DARK = (60, 60, 60, 255)
WHITE = (255, 255, 255, 255)


def folder(colour):
    c = Canvas()
    c.rect(1, 3, 6, 4, colour)
    c.rect(1, 5, 14, 13, colour)
    c.frame(1, 5, 14, 13, DARK)
    c.rect(2, 6, 13, 6, WHITE)
    return c


def marks(c, text, audio):
    if text:  # lines of a note at the bottom right
        c.rect(9, 10, 15, 15, WHITE)
        c.frame(9, 10, 15, 15, DARK)
        c.rect(10, 12, 14, 12, DARK)
        c.rect(10, 14, 13, 14, DARK)
    if audio:  # a speaker dot at the top right
        c.disc(12.5, 2.5, 2.5, (200, 30, 30, 255))
    return c


def film(text=False, audio=False):
    c = Canvas()
    c.rect(1, 2, 12, 13, DARK)
    for y in range(3, 13, 3):
        c.rect(2, y, 2, y, WHITE)
        c.rect(11, y, 11, y, WHITE)
    c.rect(4, 4, 9, 11, (90, 140, 220, 255))
    return marks(c, text, audio)


def title(audio=False):
    c = Canvas()
    c.rect(1, 2, 13, 13, WHITE)
    c.frame(1, 2, 13, 13, DARK)
    c.rect(4, 4, 10, 5, DARK)
    c.rect(6, 6, 8, 11, DARK)
    return marks(c, False, audio)


def graph(text=False, audio=False):
    c = Canvas()
    c.rect(1, 13, 13, 13, DARK)
    c.rect(1, 2, 1, 13, DARK)
    c.rect(3, 8, 4, 12, (40, 150, 60, 255))
    c.rect(6, 4, 7, 12, (220, 140, 30, 255))
    c.rect(9, 6, 10, 12, (60, 90, 200, 255))
    return marks(c, text, audio)


def monitor(screen, extra=None):
    c = Canvas()
    c.rect(1, 2, 14, 11, DARK)
    c.rect(2, 3, 13, 10, screen)
    c.rect(6, 12, 9, 12, DARK)
    c.rect(4, 13, 11, 13, DARK)
    if extra:
        c.disc(11, 5, 2.2, extra)
    return c


def study():
    c = Canvas()
    c.rect(2, 1, 13, 14, (40, 70, 150, 255))
    c.rect(2, 1, 4, 14, (20, 40, 100, 255))
    c.rect(6, 4, 11, 5, WHITE)
    c.rect(6, 7, 10, 7, WHITE)
    return c


def record():
    c = Canvas()
    c.disc(7.5, 7.5, 5, (210, 30, 30, 255))
    return c


def play():
    c = Canvas()
    for x in range(4, 13):
        half = (x - 4) // 2
        c.rect(x, 3 + half, x, 12 - half, (30, 150, 50, 255))
    return c


def stop():
    c = Canvas()
    c.rect(4, 4, 11, 11, DARK)
    return c


def browse():
    return folder((240, 200, 80, 255))


def copy():
    c = Canvas()
    for dx in (0, 4):
        c.rect(2 + dx, 2 + dx, 9 + dx, 10 + dx, WHITE)
        c.frame(2 + dx, 2 + dx, 9 + dx, 10 + dx, DARK)
    return c


def edit():
    c = Canvas()
    for i in range(9):
        c.rect(3 + i, 12 - i, 4 + i, 13 - i, (200, 150, 40, 255))
    c.rect(2, 13, 3, 14, DARK)
    return c


IMAGES = {
    194: monitor((90, 140, 220, 255)), 972: film(), 981: monitor((90, 140, 220, 255), (40, 170, 60, 255)),
    1056: study(), 200: folder((240, 200, 80, 255)), 197: folder((240, 150, 60, 255)),
    1012: folder((90, 140, 220, 255)), 982: folder((160, 100, 200, 255)), 987: folder((60, 170, 170, 255)),
    1055: folder((80, 170, 80, 255)),
    983: film(), 984: film(True), 985: film(False, True), 986: film(True, True),
    988: title(), 990: title(True),
    1053: graph(), 565: graph(True), 567: graph(False, True), 566: graph(True, True),
}
ICONS = {575: record(), 574: play(), 573: stop(), 272: browse(), 576: copy(), 577: edit()}

for folder_name, table in (('images', IMAGES), ('icons', ICONS)):
    out = os.path.join('resources', 'manager', folder_name)
    for number, canvas in table.items():
        with open(os.path.join(out, '%d.png' % number), 'wb') as f:
            f.write(png(canvas.p))
