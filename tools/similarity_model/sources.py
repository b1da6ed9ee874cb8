"""Source photographs for training and calibration, taken from installed
Debian packages.

Training and calibration read disjoint package sets, so the calibration
figures are measured on photographs the network never saw.
"""
import hashlib
import os
import subprocess

import numpy as np
from PIL import Image

Image.MAX_IMAGE_PIXELS = None  # some wallpapers are 5120 x 2880 and larger

TRAINING_PACKAGES = (
    "lomiri-wallpapers",
    "lomiri-wallpapers-16.04",
    "lomiri-wallpapers-20.04",
    "gnome-backgrounds",
    "plasma-workspace-wallpapers",
    "lxqt-themes",
)

# Kept out of training: the calibration set and the grouping recall corpus
# are both built from these.
CALIBRATION_PACKAGES = ("mate-backgrounds", "ukui-wallpapers")

IMAGE_SUFFIXES = (".jpg", ".jpeg", ".png", ".webp")
MIN_SIDE = 700  # icons, previews and thumbnails are not photographs


def package_files(package):
    """Image files a package installed under a wallpaper or background folder."""
    out = subprocess.run(["dpkg", "-L", package], check=True, capture_output=True, text=True).stdout
    files = []
    for line in out.splitlines():
        low = line.lower()
        if not low.endswith(IMAGE_SUFFIXES):
            continue
        if "/wallpapers/" not in low and "/backgrounds/" not in low:
            continue
        if "screenshot" in low or "preview" in low or "/images_dark/" in low:
            continue
        if os.path.isfile(line):
            files.append(line)
    return sorted(files)


def _variant_key(path):
    # Plasma-style wallpapers ship one picture at several sizes in
    # NAME/contents/images/WxH.ext: keep one file per NAME.
    parts = path.split("/")
    if "contents" in parts:
        return "/".join(parts[: parts.index("contents")])
    return path


def _thumb(image):
    """24 x 24 grey thumbnail, zero mean, unit length; None for a flat picture."""
    g = np.asarray(image.convert("L").resize((24, 24), Image.BILINEAR), dtype=np.float32)
    if g.std() < 2.0:
        return None
    g = g - g.mean()
    return g / float(np.linalg.norm(g))


def load_photographs(packages, short_side, log=print):
    """Decoded RGB photographs of the packages, one per distinct picture.

    Size variants of one picture are dropped (same folder, or nearly the same
    24 x 24 thumbnail); each kept photograph is scaled so its short side is
    `short_side` (never enlarged). Returns a list of (name, PIL image) sorted
    by name, so the order does not depend on the file system.
    """
    chosen = {}
    for package in packages:
        for path in package_files(package):
            try:
                with Image.open(path) as im:
                    w, h = im.size
            except OSError:
                continue
            if min(w, h) < MIN_SIDE:
                continue
            key = _variant_key(path)
            if key not in chosen or w * h > chosen[key][1]:
                chosen[key] = (path, w * h)
    kept, thumbs = [], []
    for key in sorted(chosen):
        path = chosen[key][0]
        with Image.open(path) as im:
            im.draft("RGB", (short_side * 2, short_side * 2))
            image = im.convert("RGB")
        t = _thumb(image)
        if t is None:
            # Some backgrounds are a white drawing in the alpha channel
            # alone: flat once the alpha is dropped.
            log(f"skip flat picture {path}")
            continue
        if any(float((t * u).sum()) > 0.97 for u in thumbs):
            log(f"skip near-copy {path}")
            continue
        thumbs.append(t)
        w, h = image.size
        scale = short_side / min(w, h)
        if scale < 1:
            image = image.resize((max(1, round(w * scale)), max(1, round(h * scale))), Image.LANCZOS)
        kept.append((path, image))
    return kept


def split_far_regions(photos, min_aspect_split=1.6):
    """Training sources: each photograph, and for wide (or tall) ones its two
    far ends as separate sources instead of the whole.

    The two ends of a wide picture share no pixels, so as two sources they
    teach the network to tell apart pictures of one place and one light.
    """
    sources = []
    for name, image in photos:
        w, h = image.size
        # A gap of a tenth of the picture between the two ends.
        if w >= min_aspect_split * h:
            side = int(w * 0.45)
            sources.append((name + "#left", image.crop((0, 0, side, h))))
            sources.append((name + "#right", image.crop((w - side, 0, w, h))))
        elif h >= min_aspect_split * w:
            side = int(h * 0.45)
            sources.append((name + "#top", image.crop((0, 0, w, side))))
            sources.append((name + "#bottom", image.crop((0, h - side, w, h))))
        else:
            sources.append((name, image))
    return sources


def file_sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()
