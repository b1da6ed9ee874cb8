#!/usr/bin/python3
"""Scalar reference of the blur score, focus, soft share and difference hashes.

Written for the tests from the published steps, apart from the C++ kernels.
Integer work (box blur, Laplacian and pixel sums, gradient energies) uses
numpy integer arrays, which are exact in any order; the few floating-point
steps are plain Python doubles or numpy.float32 scalars, in the written order.
Resizes go through resample_reference.

Run as a program it prints, for each test image, the blur score, focus, soft
share, difference hash and turned hashes, one line each (floats in Python's
shortest round-trip form, "none" for an absent value).
"""
import math
import sys

import numpy as np

import resample_reference as resample

F = np.float32
DBL_EPSILON = 2.220446049250313e-16


def round_half_away(x):
    return math.floor(x + 0.5) if x >= 0 else -math.floor(-x + 0.5)


def resize_luma(image, width, height):
    h, w = image.shape
    return resample.resize(image, w, h, 1, width, height, "u8").astype(np.int64)


def resize_rgb(image, width, height):
    """image: H x W x 3 array."""
    h, w, _ = image.shape
    flat = image.reshape(h, w * 3)
    return resample.resize(flat, w, h, 3, width, height, "u8").astype(np.int64).reshape(height, width, 3)


# --- blur score ----------------------------------------------------------------

def box_blur3(image):
    h, w = image.shape
    padded = np.zeros((h + 2, w + 2), dtype=np.int64)
    padded[1:-1, 1:-1] = image
    inside = np.zeros((h + 2, w + 2), dtype=np.int64)
    inside[1:-1, 1:-1] = 1
    total = np.zeros((h, w), dtype=np.int64)
    count = np.zeros((h, w), dtype=np.int64)
    for dy in range(3):
        for dx in range(3):
            total += padded[dy:dy + h, dx:dx + w]
            count += inside[dy:dy + h, dx:dx + w]
    return total // count


def tile_value(tile):
    """Laplacian variance / clamped contrast of one blurred tile, or None."""
    th, tw = tile.shape
    lap = tile[:-2, 1:-1] + tile[2:, 1:-1] + tile[1:-1, :-2] + tile[1:-1, 2:] - 4 * tile[1:-1, 1:-1]
    n = (tw - 2) * (th - 2)
    s1 = int(lap.sum())
    s2 = int((lap * lap).sum())
    mean = s1 / n
    v = s2 / n - mean * mean
    if v < 0.5:
        return None
    n_all = tw * th
    p1 = int(tile.sum())
    p2 = int((tile * tile).sum())
    mp = p1 / n_all
    c = p2 / n_all - mp * mp
    c = min(max(c, 1.0), 200.0)
    return v / c


def tile_laplacian_score(b, x0, y0, x1, y1):
    if y1 < y0 + 3 or x1 < x0 + 3:
        return 0.0
    values = []
    ty = y0
    while ty + 3 <= y1:
        tx = x0
        while tx + 3 <= x1:
            value = tile_value(b[ty:min(ty + 64, y1), tx:min(tx + 64, x1)])
            if value is not None:
                values.append(value)
            tx += 64
        ty += 64
    if not values:
        return 0.0
    values.sort(reverse=True)
    return values[2] if len(values) >= 3 else values[-1]


def reduce_width(image):
    h, w = image.shape
    if w <= 1024:
        return image
    return resize_luma(image, 1024, max(1, round_half_away(h * 1024 / w)))


def blur_measure(image):
    image = reduce_width(image)
    h, w = image.shape
    if w < 3 or h < 3:
        return 0.0
    b = box_blur3(image)
    whole = tile_laplacian_score(b, 0, 0, w, h)
    cw = max(min(w, 64), math.floor(0.55 * w))
    ch = max(min(h, 64), math.floor(0.55 * h))
    x0 = (w - cw) // 2
    y0 = (h - ch) // 2
    centre = tile_laplacian_score(b, x0, y0, x0 + cw, y0 + ch)
    return min(whole, 1.4 * centre) if centre > 0 else whole


def laplacian_variance(tile):
    value = tile_value(box_blur3(tile[:64, :64]))
    return 0.0 if value is None else value


# --- focus and soft share ------------------------------------------------------

def focus(luma):
    work = reduce_width(luma)
    h, w = work.shape
    if w < 64 or h < 64:
        return None
    b1 = box_blur3(work)
    b3 = box_blur3(box_blur3(b1))
    values = []
    y0 = 1
    while y0 + 65 < h:
        x0 = 0
        while x0 + 65 < w:
            largest = 0.0
            value = 1.0
            for dx, dy in ((1, 0), (0, 1), (1, 1), (1, -1)):
                energies = []
                for b in (b1, b3):
                    d = b[y0 + dy:y0 + dy + 64, x0 + dx:x0 + dx + 64] - b[y0:y0 + 64, x0:x0 + 64]
                    energies.append(float(int((d * d).sum())))
                d1, d3 = energies
                rms = math.sqrt(d1 / 4096)
                ratio = (d1 - d3) / d1 if d1 > 0 else 1.0
                largest = max(largest, rms)
                if rms >= 1.0:
                    value = min(value, ratio)
            if largest >= 3.0:
                values.append(value)
            x0 += 64
        y0 += 64
    if len(values) < 3:
        return None
    values.sort(reverse=True)
    return values[2]


def soft_share(luma):
    h, w = luma.shape
    if w < 64 or h < 64:
        return None
    scores = [laplacian_variance(luma[y:y + 64, x:x + 64])
              for y in range(0, h - 63, 64) for x in range(0, w - 63, 64)]
    if len(scores) < 4:
        return None
    m = max(scores)
    if m <= DBL_EPSILON:
        return F(1.0)
    soft = sum(1 for s in scores if s < 0.35 * m)
    return F(soft) / F(len(scores))


# --- difference hashes -----------------------------------------------------------

def pixel_luma(p):
    return (0.299 * int(p[0]) + 0.587 * int(p[1])) + 0.114 * int(p[2])


def difference_hash(rgb):
    small = resize_rgb(rgb, 9, 9)
    lum = [[pixel_luma(small[y, x]) for x in range(9)] for y in range(9)]
    total = 0.0
    for y in range(9):
        for x in range(9):
            total += lum[y][x]
    mean = total / 81
    squares = 0.0
    for y in range(9):
        for x in range(9):
            d = lum[y][x] - mean
            squares += d * d
    if squares / 81 < 6.0:
        return None
    bits = 0
    for y in range(8):
        for x in range(8):
            if lum[y][x + 1] > lum[y][x]:
                bits |= 1 << (8 * y + x)
    for k in range(4):
        for x in range(8):
            if lum[2 * k + 1][x] > lum[2 * k][x]:
                bits |= 1 << (64 + 8 * k + x)
    colour = resize_rgb(rgb, 4, 4)
    for p in range(16):
        r, g, b = (int(v) for v in colour[p // 4, p % 4])
        if g + 8 < r:
            bits |= 1 << (96 + 2 * p)
        if b + 8 < g:
            bits |= 1 << (97 + 2 * p)
    return bits


def turned_hashes(rgb):
    square = resize_rgb(rgb, 128, 128)
    hashes = []
    for k in (-1, 2, 1):  # clockwise, half turn, counter-clockwise
        h = difference_hash(np.rot90(square, k))
        if h is None:
            return None
        hashes.append(h)
    return hashes


# --- test images -------------------------------------------------------------------

def value_at(seed, index):
    with np.errstate(over="ignore"):
        return resample.mix((index.astype(np.uint64) + np.uint64(1)) * np.uint64(resample.GAMMA)
                            + np.uint64(seed << 32))


def pattern(seed, width, height):
    """Patches of 32 x 32 pixels, each fine noise, coarse noise, a ramp or flat."""
    y, x = np.mgrid[0:height, 0:width].astype(np.int64)
    block = (y >> 5) * 131 + (x >> 5)
    kind = (value_at(seed, (1 << 20) + block) % np.uint64(4)).astype(np.int64)
    fine = (value_at(seed, y * width + x) & np.uint64(255)).astype(np.int64)
    coarse = (value_at(seed, (y >> 2) * width + (x >> 2)) & np.uint64(255)).astype(np.int64)
    ramp = (3 * x + y) % 256
    flat = 90 + block % 50
    return np.choose(kind, [fine, coarse, ramp, flat])


CASES = [(11, 300, 200), (12, 1100, 300), (13, 130, 130), (14, 64, 64), (15, 200, 63), (16, 640, 480),
         (17, 2050, 90), (18, 97, 301)]


def main():
    out = []
    for seed, width, height in CASES:
        luma = pattern(seed, width, height)
        rgb = np.stack([luma, pattern(seed + 7, width, height), pattern(seed + 13, width, height)], axis=2)
        f = focus(luma)
        s = soft_share(luma)
        h = difference_hash(rgb)
        t = turned_hashes(rgb)
        out.append("case %d %d %d" % (seed, width, height))
        out.append("blur %r" % blur_measure(luma))
        out.append("focus %s" % ("none" if f is None else repr(f)))
        out.append("soft %s" % ("none" if s is None else repr(float(s))))
        out.append("hash %s" % ("none" if h is None else str(h)))
        out.append("turned %s" % ("none" if t is None else " ".join(str(v) for v in t)))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
