#!/usr/bin/python3
"""Scalar reference of the triangle-filter resize, written for the tests.

Independent of the C++ code: it follows the published arithmetic step by
step with explicit float32 values (numpy.float32 scalars, and element-wise
float32 array operations where one step applies to a whole row, which keeps
each value's own order of operations; no numpy reductions, whose pairwise
sums would reorder additions).

Run as a program it prints the random cases the resampler test compares
against: for every layout, 40 cases of a random source and target size with
random samples drawn from a splitmix64 stream that the test reproduces.
"""
import math
import sys

import numpy as np

F = np.float32
LAYOUTS = [
    # name, channels, sample kind
    ("luma8", 1, "u8"), ("lumaalpha8", 2, "u8"), ("rgb8", 3, "u8"), ("rgba8", 4, "u8"),
    ("luma16", 1, "u16"), ("lumaalpha16", 2, "u16"), ("rgb16", 3, "u16"), ("rgba16", 4, "u16"),
    ("rgb32f", 3, "f32"), ("rgba32f", 4, "f32"),
]
MASK = (1 << 64) - 1


GAMMA = 0x9E3779B97F4A7C15


def mix(z):
    """The splitmix64 output function, on a uint64 numpy array (wrapping)."""
    z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
    z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
    return z ^ (z >> np.uint64(31))


def stream(seed, count):
    """Values 1 .. count of the splitmix64 sequence started at seed << 32."""
    index = np.arange(1, count + 1, dtype=np.uint64)
    with np.errstate(over="ignore"):
        return mix(index * np.uint64(GAMMA) + np.uint64(seed << 32))


class Sizes:
    def __init__(self, seed):
        self.values = [int(v) for v in stream(seed, 4)]

    def next(self):
        return self.values.pop(0)


def triangle_weights(source_length, target_length, index):
    scale = F(source_length) / F(target_length)
    centre = (F(index) + F(0.5)) * scale
    support = max(F(1.0), scale)
    first = min(max(math.floor(centre - support), 0), source_length - 1)
    end = math.ceil(centre + support)
    end = min(end, source_length) if end > first else first + 1
    offset = centre - F(0.5)
    weights = []
    total = F(0.0)
    for j in range(first, end):
        x = abs((F(j) - offset) / support)
        w = F(1.0) - x if x < F(1.0) else F(0.0)
        weights.append(w)
        total = total + w
    return first, [w / total for w in weights]


def finish(acc, kind):
    """acc: float32 array. Returns the target samples."""
    if kind == "f32":
        out = acc.copy()
        out[acc < 0] = F(0.0)
        out[acc > 1] = F(1.0)
        return out
    top = 255.0 if kind == "u8" else 65535.0
    clamped = np.where(acc < 0, F(0.0), np.where(acc > top, F(top), acc))
    # Halves away from zero; the values are not negative, and in float64
    # v + 0.5 is exact for every float32 v of this range.
    return np.floor(clamped.astype(np.float64) + 0.5).astype(np.int64)


def resize(source, width, height, channels, target_width, target_height, kind):
    """source: 2-D array of height rows, width * channels samples each."""
    if target_width == 0 or target_height == 0:
        return np.zeros((target_height, target_width * channels))
    if width == 0 or height == 0:
        return np.zeros((target_height, target_width * channels))
    if width == target_width and height == target_height:
        return source.copy()
    rows = np.zeros((target_height, width * channels), dtype=F)
    for r in range(target_height):
        first, weights = triangle_weights(height, target_height, r)
        for k, w in enumerate(weights):
            rows[r] = rows[r] + source[first + k].astype(F) * w
    acc_all = np.zeros((target_height, target_width * channels), dtype=F)
    for x in range(target_width):
        first, weights = triangle_weights(width, target_width, x)
        acc = np.zeros((target_height, channels), dtype=F)
        for k, w in enumerate(weights):
            s = (first + k) * channels
            acc = acc + w * rows[:, s:s + channels]
        acc_all[:, x * channels:(x + 1) * channels] = acc
    return finish(acc_all, kind)


def random_samples(seed, count, kind):
    """Sample i comes from value i + 1 of the stream of seed + 1."""
    r = stream(seed + 1, count)
    if kind == "u8":
        return (r & np.uint64(0xFF)).astype(np.int64)
    if kind == "u16":
        return (r & np.uint64(0xFFFF)).astype(np.int64)
    # Floats from -0.375 to below 1.125, so both clamps are exercised.
    top = (r >> np.uint64(40)).astype(np.int64) - (1 << 22)
    return (top.astype(F) / F(1 << 23)) * F(0.75)


def case_sizes(rng, case):
    """Mostly small images, every fifth a strong reduction."""
    if case % 5 == 4:
        sw, sh = 60 + rng.next() % 140, 60 + rng.next() % 140
        return sw, sh, 1 + rng.next() % 12, 1 + rng.next() % 12
    return 1 + rng.next() % 37, 1 + rng.next() % 37, 1 + rng.next() % 48, 1 + rng.next() % 48


def sample_text(value, kind):
    if kind == "f32":
        return "%08x" % int(np.array([value], dtype=F).view(np.uint32)[0])
    return str(int(value))


def main():
    cases = int(sys.argv[1]) if len(sys.argv) > 1 else 40
    out = []
    for layout_index, (name, channels, kind) in enumerate(LAYOUTS):
        for case in range(cases):
            seed = (layout_index * 1000 + case) * 2
            sw, sh, tw, th = case_sizes(Sizes(seed), case)
            source = random_samples(seed, sw * sh * channels, kind).reshape(sh, sw * channels)
            result = resize(source, sw, sh, channels, tw, th, kind)
            out.append("%s %d %d %d %d %d" % (name, seed, sw, sh, tw, th))
            out.append(" ".join(sample_text(v, kind) for v in result.reshape(-1)))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
