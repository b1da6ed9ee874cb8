#!/usr/bin/python3
"""Writes a library of camera-like photos with near-duplicate families for the
real-window scale benchmark (bench/scale_bench.mjs).

Usage: make_scale_library.py <folder> <count>

The library is cached: when <folder>/.complete names the same count, nothing
is written again, and a family whose files all exist is not written again, so
a stopped run resumes. Libraries of different counts share their first
families: a larger one can start as hard links to a smaller one's files
(`cp -al`). Keep it outside the repository (the benchmark uses /tmp).

Photos come in families. Four in ten families are a single photo; the others
hold an original and two to seven relatives: exact copies, smaller resized
copies, recompressed copies, slightly shifted crops, and bursts (the same
scene with a small move and a change of light). Originals are 1600x1200 or
640x480. One photo in twenty is blurred and one in forty underexposed, so the
bad-shot pass has real work. Every photo carries an EXIF date (a few hundred
days) and a camera model, so the gallery and overview have days to show.
"""
import io
import os
import sys
from multiprocessing import Pool

import numpy as np
from PIL import Image, ImageDraw, ImageEnhance, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_scan_photos import exif_block  # noqa: E402

RELATIVES = ["copy", "resized", "recompressed", "shifted", "burst", "burst", "shifted", "recompressed"]


def scene(rng, width, height):
    """A distinct picture: a smooth random colour field with sharp shapes and
    thin lines on it, so hashes differ between scenes and edges exist. (Drawn
    sensor noise cost more than all the rest; JPEG gives enough texture.)"""
    field = rng.integers(0, 256, (9, 12, 3), dtype=np.uint8)
    picture = Image.fromarray(field).resize((width, height), Image.BILINEAR)
    draw = ImageDraw.Draw(picture)
    for _ in range(int(rng.integers(5, 10))):
        x0, y0 = int(rng.integers(0, width)), int(rng.integers(0, height))
        x1 = x0 + int(rng.integers(width // 12, width // 3))
        y1 = y0 + int(rng.integers(height // 12, height // 3))
        colour = tuple(int(c) for c in rng.integers(0, 256, 3))
        (draw.ellipse if rng.random() < 0.5 else draw.rectangle)([x0, y0, x1, y1], fill=colour)
    for _ in range(30):
        points = [int(v) for v in rng.integers(0, max(width, height), 4)]
        draw.line(points, fill=tuple(int(c) for c in rng.integers(0, 256, 3)), width=int(rng.integers(1, 4)))
    return picture


def relative(rng, original, kind):
    width, height = original.size
    if kind == "resized":
        scale = rng.choice([0.5, 0.4, 0.75])
        return original.resize((int(width * scale), int(height * scale)), Image.BILINEAR), 88
    if kind == "recompressed":
        return original, int(rng.integers(55, 75))
    if kind == "shifted":
        dx, dy = int(width * rng.uniform(0.01, 0.03)), int(height * rng.uniform(0.01, 0.03))
        return original.crop((dx, dy, width - dx // 2, height - dy // 2)).resize((width, height), Image.BICUBIC), 90
    # A burst frame: a small move and a change of light.
    dx = int(width * rng.uniform(-0.02, 0.02))
    moved = original.transform(original.size, Image.AFFINE, (1, 0, dx, 0, 1, 0), resample=Image.BILINEAR)
    return ImageEnhance.Brightness(moved).enhance(float(rng.uniform(0.9, 1.1))), 90


def family(job):
    """Writes one family; returns how many files it wrote."""
    number, first, size, folder = job
    names = [os.path.join(folder, "d%03d" % (index // 250), "IMG_%06d.jpg" % index) for index in range(first, first + size)]
    if all(os.path.exists(name) for name in names):
        return size
    rng = np.random.default_rng(number * 7919 + 17)
    width, height = (1600, 1200) if rng.random() < 0.6 else (640, 480)
    original = scene(rng, width, height)
    original_bytes = None
    for member in range(size):
        index = first + member
        name = names[member]
        os.makedirs(os.path.dirname(name), exist_ok=True)
        day = number % 400
        taken = "20%02d:%02d:%02d %02d:%02d:%02d" % (
            22 + day // 336, 1 + (day // 28) % 12, 1 + day % 28, 8 + number % 12, number % 60, member % 60)
        exif = exif_block("Scale Camera %d" % (number % 4), taken, 45.0 + number * 1e-4, 5.0 + number * 1e-4)
        if member == 0:
            picture, quality = original, 90
        else:
            kind = RELATIVES[int(rng.integers(0, len(RELATIVES)))]
            if kind == "copy" and original_bytes is not None:
                write_whole(name, original_bytes)
                continue
            picture, quality = relative(rng, original, kind)
        if index % 20 == 13:
            picture = picture.filter(ImageFilter.GaussianBlur(radius=8))
        elif index % 40 == 29:
            picture = ImageEnhance.Brightness(picture).enhance(0.12)
        buffer = io.BytesIO()
        picture.save(buffer, format="JPEG", quality=quality, exif=exif)
        if member == 0:
            original_bytes = buffer.getvalue()
        write_whole(name, buffer.getvalue())
    return size


def write_whole(name, data):
    """Written under a temporary name and renamed, so a stopped run leaves no half file."""
    with open(name + ".part", "wb") as out:
        out.write(data)
    os.replace(name + ".part", name)


def plan(count):
    """Family sizes from one fixed seed: a library of a given count is always the
    same, and a smaller library is the start of a larger one."""
    rng = np.random.default_rng(10000)
    jobs, first, number = [], 0, 0
    while first < count:
        size = 1 if rng.random() < 0.4 else int(rng.integers(2, 9))
        size = min(size, count - first)
        jobs.append((number, first, size))
        first += size
        number += 1
    return jobs


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    marker = os.path.join(folder, ".complete")
    if os.path.exists(marker) and open(marker).read().strip() == str(count):
        print("library already complete: %s" % folder)
        return
    os.makedirs(folder, exist_ok=True)
    jobs = [(number, first, size, folder) for number, first, size in plan(count)]
    workers = int(os.environ.get("BENCH_WORKERS", max(1, (os.cpu_count() or 2) // 2)))
    written = 0
    with Pool(workers) as pool:
        for done in pool.imap_unordered(family, jobs, chunksize=8):
            written += done
            if written % 2000 < done:
                print("written %d of %d" % (written, count), flush=True)
    with open(marker, "w") as out:
        out.write(str(count))
    print("library complete: %s (%d families)" % (folder, len(jobs)))


if __name__ == "__main__":
    main()
