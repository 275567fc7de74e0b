#!/usr/bin/env python3
"""Makes the sample catalogue's icons and screenshots from the game's own
screenshots: crops a region, tints it, box-filters it down and writes a PNG.
Pure Python (zlib only), so it runs wherever the game builds.

  scripts/crosspromo_art.py IN.png OUT.png X Y W H OUT_W OUT_H [R G B]

R G B multiply the colours (1 1 1 keeps them)."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("%s: not a PNG" % path)
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise SystemExit("%s: only 8-bit RGB(A), not interlaced" % path)
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    args = sys.argv[1:]
    if len(args) not in (8, 11):
        raise SystemExit(__doc__)
    src, dst = args[0], args[1]
    x0, y0, w, h, ow, oh = (int(v) for v in args[2:8])
    tint = [float(v) for v in args[8:11]] if len(args) == 11 else [1.0, 1.0, 1.0]
    _, _, ch, rows = read_png(src)
    out = []
    for oy in range(oh):
        ya, yb = y0 + oy * h // oh, y0 + max((oy + 1) * h // oh, oy * h // oh + 1)
        line = bytearray()
        for ox in range(ow):
            xa, xb = x0 + ox * w // ow, x0 + max((ox + 1) * w // ow, ox * w // ow + 1)
            acc, n = [0, 0, 0], 0
            for y in range(ya, yb):
                r = rows[y]
                for x in range(xa, xb):
                    acc[0] += r[x * ch]
                    acc[1] += r[x * ch + 1]
                    acc[2] += r[x * ch + 2]
                    n += 1
            line += bytes(min(255, int(acc[k] / n * tint[k])) for k in range(3))
        out.append(line)
    write_png(dst, ow, oh, out)


if __name__ == "__main__":
    main()
