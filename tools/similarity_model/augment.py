"""The edits a photo goes through between two files of one picture, as
training sees them: crops, small shifts and turns, resizing, recompression,
blur, colour and contrast changes, and small overlays.

Every random choice comes from the generator passed in, so one sample number
always gives the same pair of views.
"""
import io

import numpy as np
from PIL import Image, ImageDraw, ImageEnhance, ImageFilter, ImageFont

MEAN = np.array([0.485, 0.456, 0.406], dtype=np.float32)
STD = np.array([0.229, 0.224, 0.225], dtype=np.float32)

_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
_WORDS = ("IMG", "2024", "holiday", "© photo", "DSC", "12:41", "hello", "#1", "summer", "→")


def _box(rng, width, height, smallest, largest):
    """A box of the given side fractions (aspect jittered a little) at a random place."""
    fw = rng.uniform(smallest, largest)
    fh = float(np.clip(fw * np.exp(rng.uniform(-0.15, 0.15)), smallest, 1.0))
    w, h = max(8, int(width * fw)), max(8, int(height * fh))
    x = int(rng.integers(0, width - w + 1))
    y = int(rng.integers(0, height - h + 1))
    return (x, y, x + w, y + h)


def _nested(outer, inner_fraction_box):
    """A box given in fractions of `outer`, in the coordinates `outer` lives in."""
    x0, y0, x1, y1 = outer
    a, b, c, d = inner_fraction_box
    w, h = x1 - x0, y1 - y0
    return (x0 + a * w, y0 + b * h, x0 + c * w, y0 + d * h)


def _render(source, box, side, rng):
    """The box of the source stretched to side x side, sometimes turned a few degrees."""
    if rng.random() < 0.2:
        angle = rng.uniform(-4, 4)
        x0, y0, x1, y1 = box
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        margin = 1.15
        big = (cx - (cx - x0) * margin, cy - (cy - y0) * margin, cx + (x1 - cx) * margin, cy + (y1 - cy) * margin)
        big = (max(0, big[0]), max(0, big[1]), min(source.width, big[2]), min(source.height, big[3]))
        patch = source.crop(tuple(int(v) for v in big)).rotate(angle, Image.BILINEAR, expand=False)
        bx, by = big[0], big[1]
        inner = (x0 - bx, y0 - by, x1 - bx, y1 - by)
        return patch.resize((side, side), Image.BILINEAR, box=inner)
    return source.resize((side, side), Image.BILINEAR, box=tuple(float(v) for v in box))


def _overlay(image, rng):
    draw = ImageDraw.Draw(image)
    side = image.width
    colour = tuple(int(v) for v in rng.integers(0, 256, 3))
    if rng.random() < 0.5:
        size = int(rng.integers(side // 14, side // 6))
        font = ImageFont.truetype(_FONT_PATH, size)
        text = _WORDS[int(rng.integers(len(_WORDS)))]
        draw.text((int(rng.integers(0, side * 3 // 4)), int(rng.integers(0, side - size))), text, fill=colour, font=font)
    else:
        w, h = (int(v) for v in rng.integers(side // 12, side // 4, 2))
        x, y = int(rng.integers(0, side - w)), int(rng.integers(0, side - h))
        if rng.random() < 0.5:
            draw.rectangle((x, y, x + w, y + h), fill=colour)
        else:
            draw.ellipse((x, y, x + w, y + h), fill=colour)
    return image


def _photometric(image, rng):
    if rng.random() < 0.8:
        image = ImageEnhance.Brightness(image).enhance(rng.uniform(0.6, 1.4))
        image = ImageEnhance.Contrast(image).enhance(rng.uniform(0.6, 1.4))
        image = ImageEnhance.Color(image).enhance(rng.uniform(0.5, 1.5))
    a = np.asarray(image, dtype=np.float32)
    changed = False
    if rng.random() < 0.3:  # tint / white balance
        a = a * (1.0 + rng.uniform(-0.15, 0.15, 3)).astype(np.float32)
        changed = True
    if rng.random() < 0.2:  # gamma
        a = 255.0 * (np.clip(a, 0, 255) / 255.0) ** rng.uniform(0.7, 1.4)
        changed = True
    if rng.random() < 0.05:
        a = np.repeat(a.mean(axis=2, keepdims=True), 3, axis=2)
        changed = True
    if rng.random() < 0.1:
        a = a + rng.normal(0, rng.uniform(2, 8), a.shape).astype(np.float32)
        changed = True
    if changed:
        image = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8))
    if rng.random() < 0.3:
        image = image.filter(ImageFilter.GaussianBlur(rng.uniform(0.3, 2.0)))
    if rng.random() < 0.15:
        small = int(rng.integers(48, 100))
        image = image.resize((small, small), Image.BILINEAR).resize(image.size, Image.BILINEAR)
    if rng.random() < 0.2:
        image = _overlay(image, rng)
    if rng.random() < 0.4:
        buffer = io.BytesIO()
        image.save(buffer, "JPEG", quality=int(rng.integers(15, 91)))
        buffer.seek(0)
        image = Image.open(buffer).convert("RGB")
    return image


def to_array(image):
    """Planar, normalised float32 array of an RGB PIL image (the model's input layout)."""
    a = np.asarray(image, dtype=np.float32) / 255.0
    return ((a - MEAN) / STD).transpose(2, 0, 1).copy()


def make_pair(source, side, rng):
    """Two edited views of one random region of the source photograph."""
    region = _box(rng, source.width, source.height, 0.55, 1.0)
    # View A: the whole region or most of it.
    a_box = region if rng.random() < 0.5 else _nested(region, _frac_box(rng, 0.7))
    # View B: a crop down to 45 % of the side, half the time inside A so
    # that it is a true crop of it.
    b_box = _nested(a_box if rng.random() < 0.5 else region, _frac_box(rng, 0.45))
    views = []
    for box in (a_box, b_box):
        views.append(to_array(_photometric(_render(source, box, side, rng), rng)))
    return views


def _frac_box(rng, smallest):
    x0, y0, x1, y1 = _box(rng, 1000, 1000, smallest, 1.0)
    return (x0 / 1000, y0 / 1000, x1 / 1000, y1 / 1000)
