#!/usr/bin/env python3
"""Writes the plug-in's three bitmaps into ui/bitmaps/.

toggle_off.bmp (resource 103) and toggle_on.bmp (126): 16 x 16, 16 colours,
black on white; an empty 8 x 8 square frame in the middle, and the same frame
with a filled 4 x 4 centre. page.bmp (102): 48 x 48, 24 bits, the preference
page's picture: two speech bubbles on a blue gradient.

Run from anywhere: python3 scripts/make-bitmaps.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "ui", "bitmaps")

# The 16-colour palette of the system, as (blue, green, red).
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, WHITE = 0, 15


def bmp(width, height, bits, palette, pixel_rows):
    """A BITMAPFILEHEADER + BITMAPINFOHEADER file. palette holds (blue, green, red)
    entries; pixel_rows are top-down and already packed."""
    stride = (width * bits + 31) // 32 * 4
    data = b"".join(row.ljust(stride, b"\0") for row in reversed(pixel_rows))  # bottom-up
    colours = b"".join(struct.pack("<BBBB", blue, green, red, 0) for (blue, green, red) in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835,
                       len(palette), 0)
    return header + info + colours + data


def toggle(filled):
    """16 x 16 indices: frame over pixels 4..11, centre 6..9 when filled."""
    rows = []
    for y in range(16):
        row = []
        for x in range(16):
            inside = 4 <= x <= 11 and 4 <= y <= 11
            edge = inside and (x in (4, 11) or y in (4, 11))
            centre = filled and 6 <= x <= 9 and 6 <= y <= 9
            row.append(BLACK if edge or centre else WHITE)
        rows.append(bytes((row[i] << 4) | row[i + 1] for i in range(0, 16, 2)))
    return bmp(16, 16, 4, VGA, rows)


def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def page():
    """48 x 48 true colour: two overlapping speech bubbles with three dots each."""
    rows = []
    for y in range(48):
        row = bytearray()
        for x in range(48):
            b, g, r = 200 - y * 2, 120 + y, 40 + x  # background gradient
            big = in_ellipse(x, y, 20, 18, 16, 11) or (12 <= x <= 16 and 27 <= y <= 34 and
                                                       x - 12 >= (y - 27) * 0.6)
            small = in_ellipse(x, y, 32, 32, 12, 8) or (36 <= x <= 40 and 38 <= y <= 44 and
                                                        40 - x >= (y - 38) * 0.6)
            if small:
                b, g, r = 90, 230, 250
            elif big:
                b, g, r = 255, 255, 255
            dots_big = big and not small and 17 <= y <= 18 and x in (13, 14, 19, 20, 25, 26)
            dots_small = small and 31 <= y <= 32 and x in (27, 28, 32, 33, 37)
            if dots_big or dots_small:
                b, g, r = 60, 40, 30
            row += bytes((b, g, r))
        rows.append(bytes(row))
    return bmp(48, 48, 24, [], rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {"toggle_off.bmp": toggle(False), "toggle_on.bmp": toggle(True), "page.bmp": page()}
    for name, contents in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(contents)


if __name__ == "__main__":
    main()
