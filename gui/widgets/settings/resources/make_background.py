#!/usr/bin/env python3
"""Writes background.png, the settings pages' background: a pale blue-to-cream wash with faint diagonal
stripes, light enough for black captions to stay legible. Standard library only."""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 400, 300
TOP = (226, 236, 246)     # pale sky
BOTTOM = (248, 244, 232)  # cream


def pixel(x, y):
    t = y / (HEIGHT - 1)
    base = [TOP[i] + (BOTTOM[i] - TOP[i]) * t for i in range(3)]
    stripe = 3.0 * (0.5 + 0.5 * math.sin((x + y) * 2 * math.pi / 24))
    return bytes(max(0, min(255, round(c + stripe - 1.5))) for c in base)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(path):
    rows = b"".join(b"\x00" + b"".join(pixel(x, y) for x in range(WIDTH)) for y in range(HEIGHT))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "background.png")
