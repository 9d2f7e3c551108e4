#!/usr/bin/env python3
"""Draws the ready-made chooser's row icons at 16, 20, 24 and 32 pixels.

    make_row_icons.py OUTPUT_DIR

Writes row-icons-16.bmp, row-icons-20.bmp, row-icons-24.bmp and
row-icons-32.bmp: each a strip of four square images, 16-colour and
uncompressed like the row icon of make_bitmap.py, magenta transparent:

  0  a certificate valid now
  1  an expired one: the certificate with a red disc and a white cross
  2  one not yet valid: the certificate with a clock
  3  one that expires soon: the certificate with a yellow disc and a black
     exclamation mark, which keeps its contrast on the highlight too

Every size is drawn on its own pixel grid, so no image is scaled from
another; the 16-pixel certificate is the row icon itself.
"""

import argparse
import os
import struct
import sys

from make_bitmap import PALETTE, PICTURE

SIZES = (16, 20, 24, 32)
INDEX = {letter: i for i, (letter, *_rest) in enumerate(PALETTE)}


def blank(size):
    return [["." for _ in range(size)] for _ in range(size)]


def draw_certificate(size):
    """The card, on a grid of this size, in the row icon's design."""
    if size == 16:
        return [list(row) for row in PICTURE]
    grid = blank(size)
    unit = size / 16.0
    line = max(1, size // 16)  # border and shadow thickness
    left, right = 0, size - 1 - line  # card columns, shadow to the right
    top = max(1, round(unit))
    bottom = round(12.5 * unit)  # last row of the card
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = (y < top + line or y > bottom - line or x < left + line or x > right - line)
            grid[y][x] = "g" if edge else "w"
    # The silver frame just inside the border, dotted grey every third pixel.
    inner = (left + line, top + line, right - line, bottom - line)
    for x in range(inner[0], inner[2] + 1):
        for y in (inner[1], inner[3]):
            grid[y][x] = "d" if (x - inner[0]) % 3 == 1 and 0 < x - inner[0] < inner[2] - inner[0] else "s"
    for y in range(inner[1], inner[3] + 1):
        for x in (inner[0], inner[2]):
            grid[y][x] = "d" if (y - inner[1]) % 3 == 1 and 0 < y - inner[1] < inner[3] - inner[1] else "s"
    # Shadow: right and bottom, one line thick.
    for t in range(line):
        for y in range(top + line, bottom + line + 1):
            grid[y][right + 1 + t] = "k"
        for x in range(left + line, right + line + 1):
            grid[bottom + 1 + t][x] = "k"
    # The seal at the field's upper left: an olive cross round a grey centre.
    arm = max(1, round(unit))
    cx, cy = inner[0] + 1 + 2 * arm, inner[1] + 1 + 2 * arm
    for d in range(-2 * arm, 2 * arm + 1):
        for w in range(-(arm // 2), arm - arm // 2):
            grid[cy + w][cx + d] = "o"
            grid[cy + d][cx + w] = "o"
    for dy in range(-(arm // 2), arm - arm // 2):
        for dx in range(-(arm // 2), arm - arm // 2):
            grid[cy + dy][cx + dx] = "d"
    # Navy dots beside the seal and a navy line of text below.
    field_right = inner[2] - 1
    for x in range(cx + 2 * arm + 2, field_right, 2):
        grid[cy - arm][x] = "n"
        grid[cy + arm][x] = "n"
    text_row = round(9 * unit)
    for x in range(cx - arm, field_right):
        for t in range(line):
            grid[text_row + t][x] = "n"
    return grid


def draw_disc(grid, size, fill, ring):
    """A disc in the bottom right corner; returns its centre and radius."""
    diameter = size * 9 // 16 + (1 if size * 9 // 16 % 2 == 0 else 0)
    r = diameter / 2.0
    x0 = size - diameter
    y0 = size - diameter
    c = (x0 + r - 0.5, y0 + r - 0.5)
    for y in range(y0, size):
        for x in range(x0, size):
            d2 = (x - c[0]) ** 2 + (y - c[1]) ** 2
            if d2 <= (r - 0.1) ** 2:
                grid[y][x] = ring if d2 > (r - 1.1) ** 2 else fill
    return c, r


def draw_expired(size):
    grid = draw_certificate(size)
    c, r = draw_disc(grid, size, "r", "m")
    # A white cross inside the ring: both diagonals, within reach of the centre.
    reach = r - 1.6
    half = 0.5 if size < 24 else 1.0
    for y in range(size):
        for x in range(size):
            dx, dy = x - c[0], y - c[1]
            if dx * dx + dy * dy > reach * reach:
                continue
            if abs(dx - dy) <= half or abs(dx + dy) <= half:
                grid[y][x] = "w"
    return grid


def draw_not_yet_valid(size):
    grid = draw_certificate(size)
    c, r = draw_disc(grid, size, "w", "n")
    # Hands at three o'clock: up from the centre and to the right.
    hand = max(1, int(r - 2))
    cx, cy = int(c[0] + 0.5), int(c[1] + 0.5)
    thick = 1 if size < 24 else 2
    for t in range(thick):
        for d in range(0, hand + 1):
            grid[cy - d][cx - t] = "k"
        for d in range(0, hand):
            grid[cy - t][cx + d] = "b"
    return grid


def draw_expires_soon(size):
    grid = draw_certificate(size)
    c, r = draw_disc(grid, size, "y", "k")
    # An exclamation mark: a bar down from the top of the disc, a gap, a dot.
    cx = int(c[0] + 0.5)
    thick = 1 if size < 24 else 2
    top = int(c[1] - r + 2)
    bottom = int(c[1] + r - 2)
    for t in range(thick):
        x = cx - t
        for y in range(top, bottom - 1 - thick):
            grid[y][x] = "k"
        for d in range(thick):
            grid[bottom - d][x] = "k"
    return grid


def bmp_bytes(grids, size):
    width = size * len(grids)
    row_size = (width * 4 + 31) // 32 * 4
    image_size = row_size * size
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for _l, _n, r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, width, size, 1, 4, 0, image_size, 0, 0, len(PALETTE), 0)
    bits = bytearray()
    for y in reversed(range(size)):
        row = []
        for grid in grids:
            row.extend(INDEX[letter] for letter in grid[y])
        if len(row) % 2:
            row.append(0)
        packed = bytearray(row[i] << 4 | row[i + 1] for i in range(0, len(row), 2))
        packed.extend(b"\0" * (row_size - len(packed)))
        bits.extend(packed)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return header + info + palette + bytes(bits)


def main(argv):
    parser = argparse.ArgumentParser(description="Draws the chooser's row icons.")
    parser.add_argument("output_dir", help="the folder to write the strips to")
    args = parser.parse_args(argv)
    os.makedirs(args.output_dir, exist_ok=True)
    for size in SIZES:
        grids = [draw_certificate(size), draw_expired(size), draw_not_yet_valid(size),
                 draw_expires_soon(size)]
        for grid in grids:
            if len(grid) != size or any(len(row) != size for row in grid):
                raise ValueError("image of the wrong size at %d" % size)
        with open(os.path.join(args.output_dir, "row-icons-%d.bmp" % size), "wb") as f:
            f.write(bmp_bytes(grids, size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
