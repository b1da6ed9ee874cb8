#!/usr/bin/python3
"""Writes a corpus for the grouping recall benchmark (grouping_recall_bench).

Usage: make_grouping_corpus.py <folder>

Real photographs from Debian packages (python3-skimage's sample images, and
the nature photographs of mate-backgrounds and ukui-wallpapers when they are
installed, as scripts/install-deps.sh --bench does) become originals, each
with three copies beside it: one turned by a quarter, a half or three
quarters (pixels turned, no orientation tag; the turn changes from one
original to the next), one resized to 60 % and one blurred (Gaussian,
radius 2). Every third photograph goes in alone, as an
unrelated photo that a loose threshold may confuse with the others. File
names say what each file is:

    <name>.jpg                an original, or an unrelated photo
    <name>~turn90.jpg         a copy, turned clockwise by 90 degrees
    <name>~turn180.jpg, <name>~turn270.jpg, <name>~resized.jpg, <name>~blurred.jpg

Keep the folder outside the repository; it takes about 10 MB.
"""
import os
import sys

import numpy as np
from PIL import Image, ImageFilter
from skimage import data

SKIMAGE = ["astronaut", "camera", "chelsea", "coffee", "coins", "horse", "hubble_deep_field", "moon",
           "motorcycle_left", "rocket", "retina", "grass", "gravel", "brick", "page", "immunohistochemistry",
           "colorwheel", "logo", "text"]
WALLPAPERS = ["/usr/share/backgrounds/mate/nature", "/usr/share/backgrounds"]
LONG_SIDE = 1600  # a photo of camera proportions, small enough to keep the corpus light


def skimage_photos():
    for name in SKIMAGE:
        loader = getattr(data, name, None)
        if loader is None:
            continue
        try:
            pixels = loader()
        except Exception:
            continue
        if pixels.dtype != np.uint8 or pixels.ndim not in (2, 3):
            continue
        yield "sk-" + name, Image.fromarray(pixels).convert("RGB")


def wallpaper_photos():
    for folder in WALLPAPERS:
        if not os.path.isdir(folder):
            continue
        for entry in sorted(os.listdir(folder)):
            if entry.lower().endswith((".jpg", ".jpeg")):
                with Image.open(os.path.join(folder, entry)) as image:
                    yield "wp-" + os.path.splitext(entry)[0], image.convert("RGB")


def fitted(image):
    scale = LONG_SIDE / max(image.size)
    if scale >= 1:
        return image
    return image.resize((round(image.width * scale), round(image.height * scale)), Image.LANCZOS)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    photos = [(name, fitted(image)) for name, image in list(skimage_photos()) + list(wallpaper_photos())]
    # Two photos of every three get copies; the third stands alone.
    turns = [("turn90", Image.ROTATE_270), ("turn180", Image.ROTATE_180), ("turn270", Image.ROTATE_90)]
    originals = 0
    for i, (name, image) in enumerate(photos):
        image.save(os.path.join(folder, name + ".jpg"), quality=90)
        if i % 3 == 2:
            continue
        turn, transpose = turns[originals % 3]  # PIL turns counter-clockwise
        originals += 1
        copies = {
            turn: image.transpose(transpose),
            "resized": image.resize((round(image.width * 0.6), round(image.height * 0.6)), Image.LANCZOS),
            "blurred": image.filter(ImageFilter.GaussianBlur(2)),
        }
        for kind, copy in copies.items():
            copy.save(os.path.join(folder, f"{name}~{kind}.jpg"), quality=90)
    print(f"{len(photos)} photographs, {originals} of them with 3 copies each, in {folder}")


if __name__ == "__main__":
    main()
