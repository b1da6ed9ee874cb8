#!/usr/bin/python3
"""Writes a folder of hostile photo files beside good photos.

Usage: make_hostile_folder.py <folder>

Each hostile file is one that used to stop, hang or flood a scan. The large
ones are sparse (they take no disk) or compress to a few bytes:

  huge.webp, huge.heic, huge.dng   40 GiB each (a byte or two apart), sparse, behind a valid-looking header
  markers.dng                      1 MiB of FF D8 FF E1 00 06 00 00: every 8 bytes a JPEG start
  bomb.png                         one-bit PNG of 23000 x 23000 (about 64 KB)
  screen1.gif ... screen4.gif      35-byte GIFs with an 11585 x 11585 screen
  rle.bmp                          1,080-byte RLE8 BMP of 13000 x 13000
  shot\\xff.png, shot\\xfe.png       names that differ only in bytes that are not UTF-8

and good.jpg, good2.jpg and good.png are ordinary photos.
"""
import os
import struct
import sys
import zlib

from PIL import Image

GIB = 1 << 30


def sparse(path, head, size):
    with open(path, "wb") as f:
        f.write(head)
        f.truncate(size)


def png_bomb(path, side):
    row = b"\x00" + bytes((side + 7) // 8)  # filter byte, then the row's bits
    compressor = zlib.compressobj(9)
    data = b"".join(compressor.compress(row) for _ in range(side)) + compressor.flush()

    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 1, 0, 0, 0, 0)))
        f.write(chunk(b"IDAT", data))
        f.write(chunk(b"IEND", b""))


def gif_screen(path, side):
    # Header, a logical screen of side x side with a two-colour table, a 1 x 1
    # image of one pixel, and the trailer: 35 bytes.
    image = b"\x2c" + struct.pack("<HHHH", 0, 0, 1, 1) + b"\x00" + b"\x02\x02\x44\x01\x00"
    data = b"GIF89a" + struct.pack("<HH", side, side) + b"\x80\x00\x00" + b"\x00\x00\x00\xff\xff\xff" + image + b"\x3b"
    with open(path, "wb") as f:
        f.write(data)


def rle_bmp(path, side, size=1080):
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
    pixels = b"\x10\x07\x00\x01"  # a run of 16 pixels of colour 7, then the end of the bitmap
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", size, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, len(pixels), 2835, 2835, 256, 0)
    data = header + info + palette + pixels
    with open(path, "wb") as f:
        f.write(data + bytes(max(0, size - len(data))))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    join = lambda name: os.path.join(folder, name)
    for name, colour in (("good.jpg", (200, 80, 40)), ("good2.jpg", (40, 160, 90))):
        Image.effect_mandelbrot((1600, 1200), (-2, -1.2, 1, 1.2), 60).convert("RGB").point(
            lambda v, c=colour[0]: (v + c) % 256).save(join(name), quality=90)
    Image.effect_mandelbrot((800, 600), (-1, -0.6, 0.5, 0.6), 80).convert("RGB").save(join("good.png"))
    # Sizes a few bytes apart: files of one size are digested in full, which
    # for 40 GiB takes minutes (the work is proportional and cancellable,
    # but not what this folder is about).
    sparse(join("huge.webp"), b"RIFF" + struct.pack("<I", 0xFFFFFFF0) + b"WEBPVP8 ", 40 * GIB)
    sparse(join("huge.heic"), struct.pack(">I", 24) + b"ftypheic" + bytes(4) + b"mif1heic", 40 * GIB + 1)
    sparse(join("huge.dng"), b"II*\x00\x08\x00\x00\x00", 40 * GIB + 2)
    with open(join("markers.dng"), "wb") as f:
        f.write(b"\xff\xd8\xff\xe1\x00\x06\x00\x00" * (1 << 17))
    png_bomb(join("bomb.png"), 23000)
    for i in range(1, 5):
        gif_screen(join(f"screen{i}.gif"), 11585)
    rle_bmp(join("rle.bmp"), 13000)
    for last, colour in ((b"\xff", (220, 30, 30)), (b"\xfe", (30, 30, 220))):
        with open(os.fsencode(join("shot")) + last + b".png", "wb") as f:
            Image.new("RGB", (400, 300), colour).save(f, "PNG")


if __name__ == "__main__":
    main()
