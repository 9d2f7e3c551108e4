#!/usr/bin/env python3
"""Draws the list's row icon: a 16 x 16, 16-colour BMP of a small certificate.

    make_bitmap.py OUTPUT.bmp
"""

import argparse
import os
import struct
import sys

# The standard 16-colour palette, in index order: (letter, name, red, green, blue).
PALETTE = [
    ("k", "black", 0, 0, 0),
    ("m", "maroon", 128, 0, 0),
    ("g", "green", 0, 128, 0),
    ("o", "olive", 128, 128, 0),
    ("n", "navy", 0, 0, 128),
    ("p", "purple", 128, 0, 128),
    ("t", "teal", 0, 128, 128),
    ("s", "silver", 192, 192, 192),
    ("d", "grey", 128, 128, 128),
    ("r", "red", 255, 0, 0),
    ("l", "lime", 0, 255, 0),
    ("y", "yellow", 255, 255, 0),
    ("b", "blue", 0, 0, 255),
    (".", "magenta", 255, 0, 255),  # the list's mask colour: transparent
    ("c", "cyan", 0, 255, 255),
    ("w", "white", 255, 255, 255),
]

# Top row first. Green card with a black shadow; inside it a silver frame
# dotted grey, a white field flecked yellow, the seal (olive cross, grey
# centre, silver corners) with navy dots beside it, and a navy line of text.
PICTURE = [
    "................",
    "ggggggggggggggg.",
    "gsssdssdssdsssgk",
    "gswwwwwwwywwwsgk",
    "gswsoswnwnwnwsgk",
    "gdwodowwywwwwdgk",
    "gswsoswnwnwwwsgk",
    "gswwwwwwwwywwsgk",
    "gdwywwwwwwwwwdgk",
    "gswwnnnnnnnnnsgk",
    "gswwwwywwwwwwsgk",
    "gsssdssdssdsssgk",
    "gggggggggggggggk",
    ".kkkkkkkkkkkkkkk",
    "................",
    "................",
]

WIDTH = 16
HEIGHT = 16
BITS_PER_PIXEL = 4


def pixel_indices():
    """The picture as rows of palette indices, top row first."""
    index_of = {letter: i for i, (letter, *_rest) in enumerate(PALETTE)}
    if len(PICTURE) != HEIGHT or any(len(row) != WIDTH for row in PICTURE):
        raise ValueError("the picture must be 16 rows of 16 pixels")
    return [[index_of[letter] for letter in row] for row in PICTURE]


def bmp_bytes(rows):
    row_size = WIDTH * BITS_PER_PIXEL // 8  # 8 bytes: already a multiple of 4
    image_size = row_size * HEIGHT
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for _l, _n, r, g, b in PALETTE)
    info = struct.pack(
        "<IiiHHIIiiII",
        40,  # biSize: BITMAPINFOHEADER
        WIDTH,
        HEIGHT,  # positive: rows stored bottom-up
        1,  # biPlanes
        BITS_PER_PIXEL,
        0,  # biCompression: BI_RGB
        image_size,
        0,  # biXPelsPerMeter
        0,  # biYPelsPerMeter
        len(PALETTE),  # biClrUsed
        0,  # biClrImportant: all
    )
    bits = bytearray()
    for row in reversed(rows):
        for left, right in zip(row[0::2], row[1::2]):
            bits.append(left << 4 | right)
    offset = 14 + len(info) + len(palette)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return file_header + info + palette + bytes(bits)


def main(argv):
    parser = argparse.ArgumentParser(description="Draws the row icon bitmap.")
    parser.add_argument("output", help="the .bmp file to write")
    args = parser.parse_args(argv)

    rows = pixel_indices()
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with open(args.output, "wb") as f:
        f.write(bmp_bytes(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
