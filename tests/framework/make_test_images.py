#!/usr/bin/env python3
"""Writes the pictures of the framework tests' resources:
strip.bmp, three 16 x 16 images side by side on magenta (the mask colour) with
a blue, a red and a green square in the middle; app.ico, one 32 x 32 image."""
import struct
import sys
from pathlib import Path

MAGENTA = (255, 0, 255)
SQUARES = [(0, 0, 255), (255, 0, 0), (0, 160, 0)]


def strip_pixel(x, y):
    image, ix = divmod(x, 16)
    if 4 <= ix < 12 and 4 <= y < 12:
        return SQUARES[image]
    return MAGENTA


def bmp(width, height, pixel):
    """A bottom-up 24-bit BMP file."""
    stride = (width * 3 + 3) & ~3
    rows = b""
    for y in reversed(range(height)):
        row = b"".join(bytes((b, g, r)) for r, g, b in (pixel(x, y) for x in range(width)))
        rows += row + b"\0" * (stride - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    return header + info + rows


def ico(size):
    """An icon file with one 32-bit image and its AND mask (all opaque)."""
    xor = b"".join(bytes((200, 120, 40, 255)) for _ in range(size * size))
    mask_stride = ((size + 31) // 32) * 4
    and_mask = b"\0" * (mask_stride * size)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask),
                       0, 0, 0, 0)
    image = info + xor + and_mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    (out / "strip.bmp").write_bytes(bmp(48, 16, strip_pixel))
    (out / "app.ico").write_bytes(ico(32))


if __name__ == "__main__":
    main()
