#!/usr/bin/env python3
"""Draws the host's application icon: a certificate card, as one .ico file.

    make_icons.py OUTPUT.ico

Twelve images, every one a DIB with an AND mask (no PNG), in this order:
16, 24, 32 and 48 pixels square at 4 then 8 bits each, interleaved, then the
same four sizes at 32 bits with alpha.
"""

import argparse
import os
import struct
import sys

# (size, bits per pixel), in the order of the icon directory.
IMAGES = [
    (16, 4), (16, 8),
    (24, 4), (24, 8),
    (32, 4), (32, 8),
    (48, 4), (48, 8),
    (16, 32), (24, 32), (32, 32), (48, 32),
]

# The standard 16-colour palette, in index order.
STANDARD_COLOURS = [
    ("black", (0, 0, 0)),
    ("maroon", (128, 0, 0)),
    ("green", (0, 128, 0)),
    ("olive", (128, 128, 0)),
    ("navy", (0, 0, 128)),
    ("purple", (128, 0, 128)),
    ("teal", (0, 128, 128)),
    ("silver", (192, 192, 192)),
    ("grey", (128, 128, 128)),
    ("red", (255, 0, 0)),
    ("lime", (0, 255, 0)),
    ("yellow", (255, 255, 0)),
    ("blue", (0, 0, 255)),
    ("magenta", (255, 0, 255)),
    ("cyan", (0, 255, 255)),
    ("white", (255, 255, 255)),
]

# Softer tones for the 8- and 32-bit images; the 4-bit images use the
# standard colour named beside each.
FINE_COLOURS = {
    "cream": ((255, 252, 235), "white"),
    "gold": ((222, 184, 40), "yellow"),
    "seal": ((176, 40, 32), "maroon"),
    "ink": ((32, 48, 112), "navy"),
}

SHADOW_ALPHA = 110  # the 32-bit images' shadow is see-through


def draw(size):
    """The picture as rows of colour names (None: transparent), top row first."""
    unit = max(1, size // 16)
    pixels = [[None] * size for _ in range(size)]

    def fill(left, top, right, bottom, colour):
        for y in range(max(top, 0), min(bottom, size - 1) + 1):
            for x in range(max(left, 0), min(right, size - 1) + 1):
                pixels[y][x] = colour

    # A landscape card, three quarters as tall as wide, with its shadow.
    left, top = 0, unit
    right = size - 1 - unit
    bottom = top + size * 3 // 4 - 1
    fill(left + unit, top + unit, right + unit, bottom + unit, "shadow")
    border = max(1, size // 24)
    fill(left, top, right, bottom, "green")
    fill(left + border, top + border, right - border, bottom - border, "silver")

    # The inner frame: silver dashes broken by grey dots.
    inner = border * 2
    for x in range(left + border, right - border + 1):
        if (x - left) % (3 * unit) == 0:
            for y in list(range(top + border, top + inner)) + list(
                range(bottom - inner + 1, bottom - border + 1)
            ):
                pixels[y][x] = "grey"
    fill(left + inner, top + inner, right - inner, bottom - inner, "cream")

    # The seal at the upper left: a cross, its centre and corners.
    seal_left = left + inner + unit
    seal_top = top + inner + unit
    for row in range(3):
        for column in range(3):
            colour = "grey" if (row, column) == (1, 1) else (
                "seal" if 1 in (row, column) else "gold")
            fill(seal_left + column * unit, seal_top + row * unit,
                 seal_left + column * unit + unit - 1,
                 seal_top + row * unit + unit - 1, colour)

    # Lines of writing: short ones beside the seal, long ones below it.
    text_left = seal_left + 4 * unit
    text_right = right - inner - unit
    for y in (seal_top, seal_top + 2 * unit):
        for x in range(text_left, text_right + 1, 2 * unit):
            fill(x, y, x + unit - 1, y + unit - 1, "ink")
    line_top = seal_top + 5 * unit
    while line_top + unit - 1 <= bottom - inner - 2 * unit:
        fill(seal_left, line_top, text_right, line_top + unit - 1, "ink")
        line_top += 2 * unit
    fill(text_right - 2 * unit, bottom - inner - 2 * unit,
         text_right, bottom - inner - unit, "gold")
    return pixels


def rgb(name):
    if name in FINE_COLOURS:
        return FINE_COLOURS[name][0]
    return dict(STANDARD_COLOURS)[name]


def standard_index(name):
    if name in FINE_COLOURS:
        name = FINE_COLOURS[name][1]
    return [n for n, _ in STANDARD_COLOURS].index(name)


def palette_256():
    """The standard colours, the fine ones, then black to fill 256 entries."""
    colours = [c for _, c in STANDARD_COLOURS] + [c for c, _ in FINE_COLOURS.values()]
    return colours + [(0, 0, 0)] * (256 - len(colours))


def row_bytes(bits):
    return (bits + 31) // 32 * 4


def pack_bits(values, bits_per_value):
    data = bytearray()
    per_byte = 8 // bits_per_value
    for start in range(0, len(values), per_byte):
        byte = 0
        for offset in range(per_byte):
            value = values[start + offset] if start + offset < len(values) else 0
            byte |= value << (8 - bits_per_value * (offset + 1))
        data.append(byte)
    return data


def pad(data, length):
    return bytes(data) + b"\0" * (length - len(data))


def image_bytes(size, bits):
    pixels = draw(size)
    if bits == 4:
        palette = [c for _, c in STANDARD_COLOURS]
    elif bits == 8:
        palette = palette_256()
    else:
        palette = []
    names_256 = [n for n, _ in STANDARD_COLOURS] + list(FINE_COLOURS)

    xor_rows = []
    and_rows = []
    for row in reversed(pixels):  # DIB rows are stored bottom-up
        if bits == 4:
            values = [0 if p is None else standard_index("black" if p == "shadow" else p)
                      for p in row]
            xor = pack_bits(values, 4)
        elif bits == 8:
            values = [0 if p is None else names_256.index("black" if p == "shadow" else p)
                      for p in row]
            xor = bytearray(values)
        else:
            xor = bytearray()
            for p in row:
                if p is None:
                    xor += b"\0\0\0\0"
                elif p == "shadow":
                    xor += bytes((0, 0, 0, SHADOW_ALPHA))
                else:
                    r, g, b = rgb(p)
                    xor += bytes((b, g, r, 255))
        xor_rows.append(pad(xor, row_bytes(size * bits)))
        and_rows.append(pad(pack_bits([1 if p is None else 0 for p in row], 1),
                            row_bytes(size)))

    bitmap = b"".join(xor_rows) + b"".join(and_rows)
    info = struct.pack(
        "<IiiHHIIiiII",
        40,  # biSize: BITMAPINFOHEADER
        size,
        size * 2,  # the colour image and the AND mask, one above the other
        1,
        bits,
        0,  # BI_RGB
        len(bitmap),
        0,
        0,
        0,  # biClrUsed: the full palette
        0,
    )
    palette_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return info + palette_bytes + bitmap


def ico_bytes():
    images = [image_bytes(size, bits) for size, bits in IMAGES]
    header = struct.pack("<HHH", 0, 1, len(images))  # reserved, type icon, count
    offset = len(header) + 16 * len(images)
    entries = b""
    for (size, bits), image in zip(IMAGES, images):
        colour_count = 16 if bits == 4 else 0
        entries += struct.pack("<BBBBHHII", size, size, colour_count, 0, 1, bits,
                               len(image), offset)
        offset += len(image)
    return header + entries + b"".join(images)


def main(argv):
    parser = argparse.ArgumentParser(description="Draws the application icon.")
    parser.add_argument("output", help="the .ico file to write")
    args = parser.parse_args(argv)
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with open(args.output, "wb") as f:
        f.write(ico_bytes())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
