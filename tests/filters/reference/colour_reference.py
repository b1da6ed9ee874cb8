#!/usr/bin/env python3
"""Scalar float32 reference of the colour presets, written apart from the
engine from the published arithmetic: the matrix, and for the flash preset
the relighting without faces and the bloom.

usage: colour_reference.py <filters.json> <preset id> <width> <height> <in.rgb> <out.rgb>

Element-wise float32 arithmetic in numpy is IEEE single precision, so it is
the same as the engine's; exp, log and pow are taken from the C library's
single-precision functions. Sums over pixels run in order in float64
(np.cumsum is sequential). Rounding is half away from zero, done in float64
where adding one half is exact.
"""
import ctypes
import json
import math
import sys

import numpy as np

f32 = np.float32
libm = ctypes.CDLL("libm.so.6")
for name in ("expf", "logf", "powf"):
    getattr(libm, name).restype = ctypes.c_float
libm.expf.argtypes = [ctypes.c_float]
libm.logf.argtypes = [ctypes.c_float]
libm.powf.argtypes = [ctypes.c_float, ctypes.c_float]


def each(fn, arr, *extra):
    flat = np.asarray(arr, dtype=f32).ravel()
    out = np.fromiter((fn(float(v), *extra) for v in flat), dtype=f32, count=flat.size)
    return out.reshape(np.shape(arr))


def round_half_away(x):
    """x >= 0 (float32 array) -> nearest integer, halves up, as int64."""
    return np.floor(np.asarray(x, dtype=np.float64) + 0.5).astype(np.int64)


def to_byte(x):
    x = np.clip(np.nan_to_num(np.asarray(x, dtype=f32), nan=0.0), f32(0), f32(1)).astype(f32)
    return np.clip(round_half_away(x * f32(255)), 0, 255).astype(np.uint8)


def matrix_pass(img, m):
    v = np.arange(256, dtype=f32)
    products = [(v * f32(m[k])) / f32(255) for k in (0, 1, 2, 4, 5, 6, 8, 9, 10)]
    r, g, b = img[..., 0], img[..., 1], img[..., 2]
    out = img.copy()
    for row in range(3):
        p0, p1, p2 = products[3 * row:3 * row + 3]
        value = ((p0[r] + p1[g]) + p2[b]) + f32(m[4 * row + 3])
        out[..., row] = to_byte(value)
    return out


def decode_table():
    s = np.arange(256, dtype=f32) / f32(255)
    powered = each(lambda x: libm.powf(x, 2.4), (s + f32(0.055)) / f32(1.055))
    return np.where(s > f32(0.04045), powered, s / f32(12.92)).astype(f32)


def encode_table():
    x = np.arange(4096, dtype=f32) / f32(4095)
    powered = each(lambda v: libm.powf(v, 0.41666666), x)
    s = np.where(x > f32(0.0031308), f32(1.055) * powered - f32(0.055), f32(12.92) * x).astype(f32)
    return np.clip(round_half_away(np.maximum(s * f32(255), f32(0))), 0, 255).astype(np.uint8)


def lum(r, g, b):
    return (f32(0.2126) * r + f32(0.7152) * g) + f32(0.0722) * b


def relight(img, fl):
    h, w = img.shape[:2]
    dec = decode_table()
    enc = encode_table()
    rgb = [dec[img[..., c]] for c in range(3)]
    y = lum(*rgb)
    u = (np.arange(w, dtype=f32) + f32(0.5)) / f32(w)
    v = (np.arange(h, dtype=f32) + f32(0.5)) / f32(h)
    cx, cy, r = f32(fl["cx"]), f32(fl["cy"]), f32(fl["r0"])
    du = f32(2) * (u - cx)
    dv = f32(2) * (v - cy)
    d = np.sqrt((du * du)[None, :] + (dv * dv)[:, None]) / f32(1.4142135)
    q = d / (f32(1.5) * r)
    weight = each(libm.expf, -(q * q))
    counted = weight >= f32(0.001)
    logs = each(libm.logf, y + f32(0.0001))
    wsum = lsum = 0.0
    csum = [0.0, 0.0, 0.0]
    for row in range(h):
        sel = counted[row]
        wr = weight[row][sel]
        wsum += np.cumsum(wr.astype(np.float64))[-1] if wr.size else 0.0
        lsum += np.cumsum((wr * logs[row][sel]).astype(np.float64))[-1] if wr.size else 0.0
        for c in range(3):
            csum[c] += np.cumsum((wr * rgb[c][row][sel]).astype(np.float64))[-1] if wr.size else 0.0
    if not wsum > 0:
        return img
    least, most, upper = f32(fl["least"]), f32(fl["most"]), f32(fl["alone"])
    mean = max(f32(math.exp(lsum / wsum)), f32(0.0001))
    boost = min(max(upper, least), max(least, f32(fl["key"]) / mean - f32(1)))
    t = min(max((boost - least) / (most - least), f32(0)), f32(1))
    ambient_gain = (f32(1) - t) * least
    base = f32(1) - f32(fl["dim"]) * t
    knee = mean * f32(fl["spare"])
    s = np.clip((d - r) / max(f32(1) - r, f32(0.001)), f32(0), f32(1)).astype(f32)
    falloff = s * s * (f32(3) - f32(2) * s)
    qk = y / knee
    q2 = qk * qk
    g = ambient_gain + (boost - ambient_gain) / (f32(1) + q2 * q2)
    lit = (f32(1) - falloff) * g
    ambient = (f32(1) - f32(fl["edge"]) * falloff) * base
    out = img.copy()
    for c in range(3):
        value = rgb[c] * lit / f32(1) + rgb[c] * ambient
        high = value > f32(0.8)
        squeezed = f32(0.8) + f32(0.2) * (f32(1) - each(libm.expf, -(value - f32(0.8)) / f32(0.2)))
        value = np.where(high, squeezed, value).astype(f32)
        index = np.minimum(round_half_away(np.maximum(value * f32(4095), f32(0))), 4095)
        out[..., c] = enc[index]
    return out


def reduced(w, h, limit):
    l = min(max(w, h), limit)
    if w < h:
        return max(1, w * l // h), l
    return l, max(1, h * l // w)


def bloom(img, fl):
    h, w = img.shape[:2]
    sw, sh = reduced(w, h, 256)
    src = np.zeros((sh, sw, 3), dtype=np.uint8)
    thr = f32(fl["thr"])
    column = np.arange(w) * sw // w
    for a in range(sh):
        ya = a * h // sh
        yb = min(h, max(ya + 1, (a + 1) * h // sh))
        per_column = img[ya:yb, :, :3].astype(np.uint64).sum(axis=0)
        sums = np.zeros((sw, 3), dtype=np.uint64)
        np.add.at(sums, column, per_column)
        counts = np.bincount(column, minlength=sw) * (yb - ya)
        n = np.maximum(counts, 1).astype(f32)
        m = [sums[:, c].astype(f32) / n for c in range(3)]
        y = ((f32(0.7152) * m[1] + f32(0.2126) * m[0]) + f32(0.0722) * m[2]) / f32(255)
        mask = np.clip((y - thr) / (f32(1) - thr), f32(0), f32(1)).astype(f32)
        for c in range(3):
            src[a, :, c] = np.clip(round_half_away(np.maximum(m[c] * mask, f32(0))), 0, 255)
    sigma = f32(min(max(w, h), 256)) * f32(fl["sigma"])
    if sigma == 0:
        sigma = f32(0.8)
    k = int(max(((sigma - f32(0.8)) / f32(0.3) + f32(1)) * f32(2) + f32(1), f32(3))) | 1
    half = k // 2
    qs = [f32(i - half) / sigma for i in range(k)]
    weights = np.array([libm.expf(float(f32(-0.5) * (q * q))) for q in qs], dtype=f32)
    weights = (weights / (f32(2.5066283) * sigma)).astype(f32)
    total = f32(0)
    for wt in weights:
        total = f32(total + wt)
    weights = (weights / total).astype(f32)
    plane = src.astype(f32)
    across = np.zeros_like(plane)
    for i in range(k):
        idx = np.clip(np.arange(sw) + i - half, 0, sw - 1)
        across = (across + weights[i] * plane[:, idx, :]).astype(f32)
    down = np.zeros_like(plane)
    for i in range(k):
        idx = np.clip(np.arange(sh) + i - half, 0, sh - 1)
        down = (down + weights[i] * across[idx, :, :]).astype(f32)
    blurred = np.clip(round_half_away(np.maximum(down, f32(0))), 0, 255).astype(f32)

    sy = np.clip(f32(sh) * (np.arange(h, dtype=f32) + f32(0.5)) / f32(h) - f32(0.5), f32(0), f32(sh - 1)).astype(f32)
    sx = np.clip(f32(sw) * (np.arange(w, dtype=f32) + f32(0.5)) / f32(w) - f32(0.5), f32(0), f32(sw - 1)).astype(f32)
    y0 = np.floor(sy).astype(np.int64)
    x0 = np.floor(sx).astype(np.int64)
    y1 = np.minimum(y0 + 1, sh - 1)
    x1 = np.minimum(x0 + 1, sw - 1)
    fy = (sy - y0.astype(f32))[:, None]
    fx = (sx - x0.astype(f32))[None, :]
    out = img.copy()
    strength = f32(fl["bloom"])
    for c in range(3):
        s = blurred[..., c]
        top = s[y0][:, x0] * (f32(1) - fx) + s[y0][:, x1] * fx
        bottom = s[y1][:, x0] * (f32(1) - fx) + s[y1][:, x1] * fx
        b = top * (f32(1) - fy) + bottom * fy
        beta = b / f32(255)
        p = img[..., c].astype(f32) / f32(255)
        value = f32(1) - (f32(1) - strength * beta) * (f32(1) - p)
        out[..., c] = np.clip(round_half_away(np.maximum(value * f32(255), f32(0))), 0, 255).astype(np.uint8)
    return out


def main():
    table, preset_id, w, h, src, dst = sys.argv[1:7]
    w, h = int(w), int(h)
    preset = next(p for p in json.load(open(table)) if p["id"] == preset_id)
    img = np.fromfile(src, dtype=np.uint8).reshape(h, w, 3)
    if "flash" in preset:
        img = relight(img, preset["flash"])
    img = matrix_pass(img, preset["matrix"])
    if "flash" in preset:
        img = bloom(img, preset["flash"])
    img.tofile(dst)


if __name__ == "__main__":
    main()
