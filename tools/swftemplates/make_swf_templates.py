#!/usr/bin/python3
"""Writes the SWF Writer's minimal controller templates ("fp7_controller.swf",
"fp8_controller.swf") and default preload movie ("_preload.swf") into a
folder: a stage, shapes of several sizes with short and long tag headers,
a frame and the end tag. --variant adds a template for the tests:
cws (compressed signature), noshape, smallshort (the largest shape in a
short tag), bigrect (a stage RECT wider than any new one).
Usage: make_swf_templates.py FOLDER [--variant NAME]"""
import os
import struct
import sys


class Bits:
    def __init__(self):
        self.out, self.acc, self.n = bytearray(), 0, 0

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                self.acc, self.n = 0, 0

    def flush(self):
        if self.n:
            self.out.append(self.acc << (8 - self.n))
            self.acc, self.n = 0, 0
        return bytes(self.out)


def signed_bits(v):
    v = ~v if v < 0 else v
    return v.bit_length() + 1


def rect(xmin, xmax, ymin, ymax, bits=None):
    b = Bits()
    n = bits or max(signed_bits(v) for v in (xmin, xmax, ymin, ymax))
    b.put(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.put(v & ((1 << n) - 1), n)
    return b.flush()


def tag(code, body, force_long=False):
    if len(body) <= 62 and not force_long:
        return struct.pack("<H", code * 64 + len(body)) + body
    return struct.pack("<HI", code * 64 + 0x3F, len(body)) + body


def shape(code, ident, w, h, force_long=False, length=None):
    body = struct.pack("<H", ident) + rect(0, w * 20, 0, h * 20)
    body += bytes([1, 0, 0x80, 0x80, 0x80]) if code != 32 else bytes([1, 0, 0x80, 0x80, 0x80, 0xFF])
    body += bytes([0])  # no line styles
    b = Bits()
    b.put(1, 4)  # fill bits
    b.put(0, 4)
    b.put(0, 1)
    b.put(0b00101, 5)  # fill1 and move
    b.put(15, 5)
    b.put(0, 15)
    b.put(0, 15)
    b.put(1, 1)
    for dx, dy in ((w * 20, 0), (0, h * 20), (-w * 20, 0), (0, -h * 20)):
        b.put(1, 1)
        b.put(1, 1)
        b.put(15 - 2, 4)
        b.put(0, 1)
        vertical = dx == 0
        b.put(1 if vertical else 0, 1)
        b.put((dy if vertical else dx) & 0x7FFF, 15)
    b.put(0, 6)
    body += b.flush()
    if length:
        body += bytes(length - len(body))
    return tag(code, body, force_long)


def movie(tags, stage=(400, 300), signature=b"FWS", rect_bits=None):
    body = rect(0, stage[0] * 20, 0, stage[1] * 20, rect_bits) + bytes([0, 12]) + struct.pack("<H", 1)
    body += b"".join(tags) + tag(1, b"") + tag(0, b"")
    return signature + bytes([8]) + struct.pack("<I", len(body) + 8) + body


def standard(background=(32, 32, 40)):
    return [tag(9, bytes(background)), shape(2, 1, 10, 10), shape(32, 2, 400, 300, force_long=True),
            shape(22, 3, 50, 50)]


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    variant = sys.argv[sys.argv.index("--variant") + 1] if "--variant" in sys.argv else None
    files = {}
    if variant is None:
        files["fp7_controller.swf"] = movie(standard())
        files["fp8_controller.swf"] = movie(standard((8, 8, 8)), stage=(500, 375))
        files["_preload.swf"] = movie([tag(9, bytes([255, 255, 255])), shape(2, 1, 100, 20)], stage=(100, 20))
    elif variant == "cws":
        files["fp7_controller.swf"] = movie(standard(), signature=b"CWS")
    elif variant == "noshape":
        files["fp7_controller.swf"] = movie([tag(9, bytes([1, 2, 3]))])
    elif variant == "smallshort":
        # The largest shape: a short tag of small bounds, 61 bytes long.
        small = shape(2, 1, 20, 20, length=61)
        files["fp7_controller.swf"] = movie([small, shape(2, 2, 5, 5)])
    elif variant == "bigrect":
        files["fp7_controller.swf"] = movie(standard(), rect_bits=31)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
