#!/usr/bin/python3
"""Writes a folder of camera-like photos for the scan benchmark.

Usage: make_scan_photos.py <folder> [count] [width] [height]

Pictures are crops of the sample photographs that Debian's python3-skimage
ships (the astronaut gives faces), enlarged to the camera size with sensor-like
noise, saved as quality-90 JPEGs with an EXIF block (camera model, date taken,
GPS position). Of every twenty files one is an exact copy of an earlier file,
one a smaller recompressed copy, and two are blurred, so the scan meets the
shapes of a real collection: shared sizes to digest, near copies, soft shots.
"""
import os
import shutil
import struct
import sys
from multiprocessing import Pool

import numpy as np
from PIL import Image, ImageFilter
from skimage import data

SAMPLES = ["astronaut", "coffee", "chelsea", "rocket", "immunohistochemistry", "hubble_deep_field", "astronaut"]


def exif_block(model, taken, lat, lon):
    """A little-endian TIFF block: IFD0 (Model, Exif and GPS pointers), the
    Exif IFD (DateTimeOriginal) and the GPS IFD (latitude and longitude)."""
    def ifd(entries, offset):
        # entries: (tag, type, count, payload bytes); payloads over 4 bytes go after the IFD.
        head = struct.pack("<H", len(entries))
        extra = b""
        data_at = offset + 2 + 12 * len(entries) + 4
        for tag, typ, count, payload in entries:
            if len(payload) <= 4:
                head += struct.pack("<HHI", tag, typ, count) + payload.ljust(4, b"\0")
            else:
                head += struct.pack("<HHII", tag, typ, count, data_at + len(extra))
                extra += payload
        return head + struct.pack("<I", 0) + extra

    def rationals(values):
        return b"".join(struct.pack("<II", n, d) for n, d in values)

    def dms(value):
        value = abs(value)
        degrees = int(value)
        minutes = int((value - degrees) * 60)
        seconds = round(((value - degrees) * 60 - minutes) * 60 * 100)
        return [(degrees, 1), (minutes, 1), (seconds, 100)]

    model_bytes = model.encode() + b"\0"
    taken_bytes = taken.encode() + b"\0"
    # Sizes are fixed by the entry counts, so the offsets can be computed first.
    ifd0_size = 2 + 12 * 3 + 4 + len(model_bytes)
    exif_at = 8 + ifd0_size
    exif_size = 2 + 12 + 4 + len(taken_bytes)
    gps_at = exif_at + exif_size
    ifd0 = ifd([(272, 2, len(model_bytes), model_bytes),
                (34665, 4, 1, struct.pack("<I", exif_at)),
                (34853, 4, 1, struct.pack("<I", gps_at))], 8)
    exif = ifd([(36867, 2, len(taken_bytes), taken_bytes)], exif_at)
    gps = ifd([(1, 2, 2, (b"N" if lat >= 0 else b"S") + b"\0"),
               (2, 5, 3, rationals(dms(lat))),
               (3, 2, 2, (b"E" if lon >= 0 else b"W") + b"\0"),
               (4, 5, 3, rationals(dms(lon)))], gps_at)
    return b"Exif\0\0" + b"II*\0" + struct.pack("<I", 8) + ifd0 + exif + gps


def make(job):
    index, folder, width, height = job
    rng = np.random.default_rng(index)
    name = os.path.join(folder, "d%02d" % (index // 100), "IMG_%05d.jpg" % index)
    os.makedirs(os.path.dirname(name), exist_ok=True)
    kind = index % 20
    if kind == 7 and index >= 20:  # exact copy of an earlier file
        shutil.copyfile(os.path.join(folder, "d%02d" % ((index - 7) // 100), "IMG_%05d.jpg" % (index - 7)), name)
        return
    sample = getattr(data, SAMPLES[index % len(SAMPLES)])()
    if sample.ndim == 2:
        sample = np.stack([sample] * 3, axis=-1)
    sample = sample[..., :3]
    h, w = sample.shape[:2]
    # A random crop of at least half of each side, enlarged to the camera size.
    cw, ch = int(w * rng.uniform(0.5, 1.0)), int(h * rng.uniform(0.5, 1.0))
    x, y = int(rng.integers(0, w - cw + 1)), int(rng.integers(0, h - ch + 1))
    picture = Image.fromarray(sample[y:y + ch, x:x + cw]).resize((width, height), Image.BICUBIC)
    pixels = np.asarray(picture, dtype=np.float32)
    pixels = pixels * rng.uniform(0.7, 1.2) + rng.normal(0.0, 6.0, pixels.shape).astype(np.float32)
    picture = Image.fromarray(np.clip(pixels, 0, 255).astype(np.uint8))
    if kind in (3, 11):
        picture = picture.filter(ImageFilter.GaussianBlur(radius=12))
    if kind == 15 and index >= 20:  # a smaller recompressed copy
        picture = picture.resize((width // 2, height // 2), Image.BILINEAR)
    taken = "2024:%02d:%02d %02d:%02d:00" % (1 + index % 12, 1 + index % 28, index % 24, index % 60)
    exif = exif_block("Bench Camera %d" % (index % 3), taken, 48.85 + index * 1e-4, 2.35 - index * 1e-4)
    picture.save(name, quality=90, exif=exif)


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    width = int(sys.argv[3]) if len(sys.argv) > 3 else 4000
    height = int(sys.argv[4]) if len(sys.argv) > 4 else 3000
    os.makedirs(folder, exist_ok=True)
    jobs = [(i, folder, width, height) for i in range(count)]
    # Copies point back seven files, so files are made in order of their
    # twenty-file block: every original is written before its copy.
    with Pool(max(1, (os.cpu_count() or 2) // 2)) as pool:
        originals = [j for j in jobs if not (j[0] % 20 == 7 and j[0] >= 20)]
        copies = [j for j in jobs if j[0] % 20 == 7 and j[0] >= 20]
        pool.map(make, originals, chunksize=4)
        pool.map(make, copies, chunksize=4)


if __name__ == "__main__":
    main()
