#!/usr/bin/python3
"""A small SWF reader after the published file format, for the writer's
tests: the header, every tag with its fields, and each frame composed from
the lossless bitmaps that the shapes on the display list fill (digest of
its pixels). The tag list is cross-checked with yaswfp when it is there.
Usage: swf_reader.py movie.swf [--compose WIDTH HEIGHT [--pixel X Y]] -> JSON on
standard output; with --pixel each frame gives that pixel's (r, g, b)."""
import hashlib
import json
import struct
import sys
import zlib


class Bits:
    def __init__(self, data, pos=0):
        self.data, self.bit = data, pos * 8

    def u(self, n):
        v = 0
        for _ in range(n):
            byte = self.data[self.bit // 8]
            v = (v << 1) | ((byte >> (7 - self.bit % 8)) & 1)
            self.bit += 1
        return v

    def s(self, n):
        v = self.u(n)
        if n and v & (1 << (n - 1)):
            v -= 1 << n
        return v

    def align(self):
        self.bit = (self.bit + 7) // 8 * 8

    @property
    def pos(self):
        return (self.bit + 7) // 8


def rect(b):
    n = b.u(5)
    r = [b.s(n) for _ in range(4)]
    b.align()
    return {"bits": n, "xmin": r[0], "xmax": r[1], "ymin": r[2], "ymax": r[3]}


def matrix(b):
    m = {"sx": 1.0, "sy": 1.0, "tx": 0, "ty": 0}
    if b.u(1):
        n = b.u(5)
        m["sx"], m["sy"] = b.s(n) / 65536.0, b.s(n) / 65536.0
    if b.u(1):
        n = b.u(5)
        b.s(n)
        b.s(n)
    n = b.u(5)
    m["tx"], m["ty"] = b.s(n), b.s(n)
    b.align()
    return m


def shape(code, body):
    b = Bits(body, 2)
    out = {"id": struct.unpack_from("<H", body)[0], "bounds": rect(b)}
    rgba = code == 32
    p = b.pos

    def colour(p):
        n = 4 if rgba else 3
        return list(body[p:p + n]), p + n

    fills = []
    count = body[p]
    p += 1
    for _ in range(count):
        kind = body[p]
        p += 1
        if kind == 0:
            c, p = colour(p)
            fills.append({"type": 0, "colour": c})
        else:
            bid = struct.unpack_from("<H", body, p)[0]
            mb = Bits(body, p + 2)
            m = matrix(mb)
            p = mb.pos
            fills.append({"type": kind, "bitmap": bid, "matrix": m})
    lines = []
    count = body[p]
    p += 1
    for _ in range(count):
        w = struct.unpack_from("<H", body, p)[0]
        c, p = colour(p + 2)
        lines.append({"width": w, "colour": c})
    out["fills"], out["lines"] = fills, lines
    b = Bits(body, p)
    nf, nl = b.u(4), b.u(4)
    records, x, y, current = [], 0, 0, None
    while True:
        if b.u(1) == 0:
            flags = b.u(5)
            if flags == 0:
                break
            rec = {"kind": "style"}
            if flags & 1:
                n = b.u(5)
                x, y = b.s(n), b.s(n)
                rec["move"] = [x, y]
            if flags & 2:
                rec["fill0"] = b.u(nf)
            if flags & 4:
                rec["fill1"] = b.u(nf)
            if flags & 8:
                rec["line"] = b.u(nl)
            records.append(rec)
            current = {"fill": rec.get("fill1", 0), "points": [(x, y)]}
            out.setdefault("paths", []).append(current)
        elif b.u(1) == 1:
            n = b.u(4) + 2
            if b.u(1):
                dx, dy = b.s(n), b.s(n)
            elif b.u(1):
                dx, dy = 0, b.s(n)
            else:
                dx, dy = b.s(n), 0
            x, y = x + dx, y + dy
            records.append({"kind": "line", "d": [dx, dy]})
            current["points"].append((x, y))
        else:
            n = b.u(4) + 2
            d = [b.s(n) for _ in range(4)]
            x, y = x + d[0] + d[2], y + d[1] + d[3]
            records.append({"kind": "curve", "d": d})
            current["points"].append((x, y))
    out["records"] = records
    return out


def pixels_of(tag):
    raw = zlib.decompress(tag["data"])
    w, h = tag["width"], tag["height"]
    px = []
    if tag["format"] == 4:
        stride = (w * 2 + 3) // 4 * 4
        for y in range(h):
            row = []
            for x in range(w):
                v = (raw[y * stride + 2 * x] << 8) | raw[y * stride + 2 * x + 1]
                row.append(((v >> 10) & 31, (v >> 5) & 31, v & 31))
            px.append(row)
    else:
        for y in range(h):
            px.append([tuple(raw[(y * w + x) * 4 + 1:(y * w + x) * 4 + 4]) for x in range(w)])
    return px


def compose(width, height, shapes, bitmaps, display, probe=None):
    canvas = [[(0, 0, 0)] * width for _ in range(height)]
    for depth in sorted(display):
        s = shapes.get(display[depth])
        if not s:
            continue
        for path in s.get("paths", []):
            fill = s["fills"][path["fill"] - 1] if path["fill"] else None
            if not fill or fill["type"] not in (0x40, 0x41) or fill["bitmap"] not in bitmaps:
                continue
            xs = [p[0] for p in path["points"]]
            ys = [p[1] for p in path["points"]]
            l, r, t, b = min(xs) // 20, max(xs) // 20, min(ys) // 20, max(ys) // 20
            bm = bitmaps[fill["bitmap"]]
            ox, oy = fill["matrix"]["tx"] // 20, fill["matrix"]["ty"] // 20
            for y in range(max(t, 0), min(b, height)):
                for x in range(max(l, 0), min(r, width)):
                    bx = min(max(x - ox, 0), len(bm[0]) - 1)
                    by = min(max(y - oy, 0), len(bm) - 1)
                    canvas[y][x] = bm[by][bx]
    if probe:
        return list(canvas[probe[1]][probe[0]])
    flat = bytearray()
    for row in canvas:
        for p in row:
            flat.extend(p)
    return hashlib.md5(bytes(flat)).hexdigest()


def read(path):
    data = open(path, "rb").read()
    out = {"header": {"signature": data[:3].decode("latin-1"), "version": data[3],
                      "length": struct.unpack_from("<I", data, 4)[0], "size": len(data)}}
    b = Bits(data, 8)
    stage = rect(b)
    p = b.pos
    out["header"]["stage"] = stage
    out["header"]["fps"] = data[p + 1]
    out["header"]["fraction"] = data[p]
    out["header"]["frames"] = struct.unpack_from("<H", data, p + 2)[0]
    p += 4
    tags, frame = [], 0
    shapes, bitmaps, display, digests = {}, {}, {}, []
    # The picture's size: the stage has a pixel more (and the controller).
    compose_frames = "--compose" in sys.argv
    if compose_frames:
        at = sys.argv.index("--compose")
        width, height = int(sys.argv[at + 1]), int(sys.argv[at + 2])
    probe = None
    if "--pixel" in sys.argv:
        at = sys.argv.index("--pixel")
        probe = (int(sys.argv[at + 1]), int(sys.argv[at + 2]))
    while p + 2 <= len(data):
        word = struct.unpack_from("<H", data, p)[0]
        code, length, header = word >> 6, word & 0x3F, 2
        if length == 0x3F:
            length = struct.unpack_from("<I", data, p + 2)[0]
            header = 6
        body = data[p + header:p + header + length]
        tag = {"code": code, "length": length, "long": header == 6, "frame": frame}
        p += header + length
        if code in (2, 22, 32):
            tag.update(shape(code, body))
            shapes[tag["id"]] = tag
        elif code in (20, 36):
            fmt = body[2]
            off = 8 if fmt == 3 else 7
            tag.update({"id": struct.unpack_from("<H", body)[0], "format": fmt,
                        "width": struct.unpack_from("<H", body, 3)[0],
                        "height": struct.unpack_from("<H", body, 5)[0], "zsize": len(body) - off})
            bitmaps[tag["id"]] = pixels_of(dict(tag, data=body[off:]))
        elif code == 21:
            tag.update({"id": struct.unpack_from("<H", body)[0], "head": body[2:6].hex(), "size": len(body) - 2})
        elif code == 26:
            flags = body[0]
            tag.update({"flags": flags, "depth": struct.unpack_from("<H", body, 1)[0]})
            q = 3
            if flags & 2:
                tag["character"] = struct.unpack_from("<H", body, q)[0]
                q += 2
                display[tag["depth"]] = tag["character"]
            if flags & 4:
                mb = Bits(body, q)
                tag["matrix"] = matrix(mb)
                q = mb.pos
            if flags & 0x10:
                tag["ratio"] = struct.unpack_from("<H", body, q)[0]
        elif code == 28:
            tag["depth"] = struct.unpack_from("<H", body)[0]
            display.pop(tag["depth"], None)
        elif code == 34:
            tag["id"] = struct.unpack_from("<H", body)[0]
            offset = struct.unpack_from("<H", body, 3)[0]
            q, records = 5, []
            while body[q] != 0:
                states = body[q]
                character, layer = struct.unpack_from("<HH", body, q + 1)
                mb = Bits(body, q + 5)
                matrix(mb)
                q = mb.pos + 1
                records.append({"states": states, "character": character, "layer": layer})
            tag["records"] = records
            tag["menu"] = body[2]
            cond = 3 + offset
            tag["condition"] = struct.unpack_from(">H", body, cond + 2)[0]
            tag["actions"] = body[cond + 4:].hex()
        elif code == 43:
            tag["label"] = body[:-1].hex()
        elif code == 1:
            frame += 1
            if compose_frames:
                digests.append(compose(width, height, shapes, bitmaps, display, probe))
        elif code == 0:
            tags.append(tag)
            break
        else:
            tag["body"] = body.hex()
        tags.append(tag)
    out["tags"] = tags
    out["frames"] = digests
    out["trailing"] = len(data) - p
    try:
        sys.path.insert(0, "/usr/lib/python3/dist-packages")
        from yaswfp import swfparser
        parsed = swfparser.parsefile(path)
        out["yaswfp"] = {"frames": parsed.header.FrameCount, "tags": len(parsed.tags)}
    except ImportError:
        pass
    return out


if __name__ == "__main__":
    json.dump(read(sys.argv[1]), sys.stdout)
