#!/usr/bin/env python3
"""Reads PNG files with Python's own zlib: checks the signature, every
chunk's CRC and the IHDR fields, inflates the image data, undoes the row
filters, and writes each pixel's palette index to OUTPUT, one byte each.
Prints for each file, on a line of its own, "width height palette=RRGGBB,..."
or "fault: " and the first fault found, and exits non-zero on a fault.

    png_read.py FILE.png OUTPUT [FILE.png OUTPUT ...]
"""
import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    at, chunks = 8, []
    while at < len(data):
        if at + 12 > len(data):
            raise ValueError("chunk cut short at %d" % at)
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError("bad CRC in %s" % kind.decode("latin-1"))
        chunks.append((kind, body))
        at += 12 + length
    if chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        raise ValueError("IHDR not first or IEND not last")
    width, height, depth, colour, method, filtering, interlace = struct.unpack(
        ">IIBBBBB", chunks[0][1])
    if (depth, colour, method, filtering, interlace) != (8, 3, 0, 0, 0):
        raise ValueError("not an 8-bit palette image without interlace")
    palette = b"".join(b for k, b in chunks if k == b"PLTE")
    if len(palette) % 3 != 0 or not 0 < len(palette) <= 768:
        raise ValueError("bad palette")
    raw = zlib.decompress(b"".join(b for k, b in chunks if k == b"IDAT"))
    if len(raw) != height * (width + 1):
        raise ValueError("image data of %d bytes, not %d" % (len(raw), height * (width + 1)))
    pixels, above = bytearray(), bytearray(width)
    for y in range(height):
        kind, row = raw[y * (width + 1)], bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
        for x in range(width):
            a = row[x - 1] if x > 0 else 0
            b = above[x]
            c = above[x - 1] if x > 0 else 0
            row[x] = (row[x] + [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]) & 0xFF
        if kind > 4:
            raise ValueError("unknown filter %d" % kind)
        pixels += row
        above = row
    if max(pixels, default=0) * 3 >= len(palette):
        raise ValueError("index beyond the palette")
    colours = ",".join(palette[i:i + 3].hex() for i in range(0, len(palette), 3))
    return width, height, colours, bytes(pixels)


def main():
    status = 0
    for png, output in zip(sys.argv[1::2], sys.argv[2::2]):
        try:
            with open(png, "rb") as f:
                width, height, colours, pixels = read(f.read())
        except (ValueError, zlib.error, struct.error, IndexError) as fault:
            print("fault: %s" % fault)
            status = 1
            continue
        with open(output, "wb") as f:
            f.write(pixels)
        print("%d %d palette=%s" % (width, height, colours))
    return status


if __name__ == "__main__":
    sys.exit(main())
