"""Calibration benchmark of the similarity model on photographs kept out of
training.

    /usr/bin/python3 tools/similarity_model/calibrate.py make-set --out build/similarity-calibration
    /usr/bin/python3 tools/similarity_model/calibrate.py measure --set build/similarity-calibration \
        --checkpoint build/similarity-training/last.pt
    /usr/bin/python3 tools/similarity_model/calibrate.py measure --set build/similarity-calibration \
        --embeddings embeddings.tsv      # written by bench/similarity_model_bench through the runtime

make-set writes the edited files and "pairs.tsv"; measure embeds every file
(the PyTorch network rounded as the file stores it, or the application's own
embeddings read from a file), and prints the distance d = 1 - dot of each
kind of pair: its spread and the share within 0.25 and 0.3.
"""
import argparse
import json
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageEnhance, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sources  # noqa: E402

SHORT_SIDE = 1080
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# kind -> (share wanted, distance): the targets the benchmark checks.
TARGETS = {
    "resized-50": ("all", 0.25), "jpeg-60": ("all", 0.25), "blurred": ("all", 0.25),
    "turned": ("all", 0.25), "colour": (0.95, 0.25), "crop-70-centre": (0.95, 0.25),
    "crop-50-off-centre": (0.85, 0.25), "burst": ("all", 0.30),
}


def _crop(image, x0, y0, x1, y1):
    w, h = image.size
    return image.crop((int(x0 * w), int(y0 * h), int(x1 * w), int(y1 * h)))


def _tint(image, r, g, b):
    a = np.asarray(image, dtype=np.float32) * np.array([r, g, b], dtype=np.float32)
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8))


def _overlay(image, seed):
    image = image.copy()
    draw = ImageDraw.Draw(image)
    w, h = image.size
    size = max(12, h // 22)
    font = ImageFont.truetype(FONT, size)
    draw.text((int(w * 0.72), int(h * 0.92)), "2024-07-1%d 18:3%d" % (seed % 10, seed % 7), fill=(255, 160, 40), font=font)
    side = h // 9
    draw.rectangle((int(w * 0.04), int(h * 0.05), int(w * 0.04) + side, int(h * 0.05) + side // 2), fill=(240, 240, 240))
    return image


def _burst(image):
    """Two near-consecutive shots: the second framed a little further right
    and down, turned a degree and a little brighter."""
    first = _crop(image, 0.01, 0.02, 0.95, 0.96)
    turned = image.rotate(1.0, Image.BILINEAR)
    second = ImageEnhance.Brightness(_crop(turned, 0.04, 0.04, 0.98, 0.98)).enhance(1.05)
    return first, second


def variants(image, seed):
    """(kind, file stem, image, quarter turns to undo) for one original."""
    w, h = image.size
    out = [
        ("resized-50", "resized", image.resize((w // 2, h // 2), Image.LANCZOS), 0),
        ("blurred", "blurred", image.filter(ImageFilter.GaussianBlur(3)), 0),
        ("turned", "turned", image.transpose(Image.ROTATE_270), 1),
        ("colour", "brighter", ImageEnhance.Brightness(image).enhance(1.3), 0),
        ("colour", "darker", ImageEnhance.Brightness(image).enhance(0.75), 0),
        ("colour", "contrast-up", ImageEnhance.Contrast(image).enhance(1.3), 0),
        ("colour", "contrast-down", ImageEnhance.Contrast(image).enhance(0.7), 0),
        ("colour", "warm", _tint(image, 1.1, 1.0, 0.88), 0),
        ("colour", "cool", _tint(image, 0.9, 1.0, 1.12), 0),
        ("colour", "muted", ImageEnhance.Color(image).enhance(0.6), 0),
        ("crop-70-centre", "crop70", _crop(image, 0.15, 0.15, 0.85, 0.85), 0),
        ("overlay", "overlay", _overlay(image, seed), 0),
    ]
    for i, (x0, y0) in enumerate(((0.1, 0.1), (0.4, 0.1), (0.1, 0.4), (0.4, 0.4))):
        out.append(("crop-50-off-centre", f"crop50-{i}", _crop(image, x0, y0, x0 + 0.5, y0 + 0.5), 0))
    return out


def make_set(out_dir):
    photos = sources.load_photographs(sources.CALIBRATION_PACKAGES, SHORT_SIDE, log=lambda s: None)
    os.makedirs(out_dir, exist_ok=True)
    pairs, unrelated = [], []
    for i, (path, image) in enumerate(photos):
        d = os.path.join(out_dir, f"p{i:03d}")
        os.makedirs(d, exist_ok=True)
        original = f"p{i:03d}/original.jpg"
        image.save(os.path.join(out_dir, original), quality=95)
        image.save(os.path.join(out_dir, d, "jpeg60.jpg"), quality=60)
        pairs.append(("jpeg-60", original, f"p{i:03d}/jpeg60.jpg", 0))
        for kind, stem, edited, turns in variants(image, i):
            name = f"p{i:03d}/{stem}.jpg"
            edited.save(os.path.join(out_dir, name), quality=95)
            pairs.append((kind, original, name, turns))
        first, second = _burst(image)
        first.save(os.path.join(d, "burst-a.jpg"), quality=95)
        second.save(os.path.join(d, "burst-b.jpg"), quality=95)
        pairs.append(("burst", f"p{i:03d}/burst-a.jpg", f"p{i:03d}/burst-b.jpg", 0))
        # Pictures for the unrelated pairs: the photograph and its four
        # quarters, each a picture of its own.
        unrelated.append((i, original))
        for q, (x0, y0) in enumerate(((0, 0), (0.5, 0), (0, 0.5), (0.5, 0.5))):
            name = f"p{i:03d}/quarter{q}.jpg"
            _crop(image, x0, y0, x0 + 0.5, y0 + 0.5).save(os.path.join(out_dir, name), quality=95)
            unrelated.append((i, name))
    with open(os.path.join(out_dir, "pairs.tsv"), "w") as f:
        for kind, a, b, turns in pairs:
            f.write(f"{kind}\t{a}\t{b}\t{turns}\n")
    with open(os.path.join(out_dir, "unrelated.tsv"), "w") as f:
        for photo, name in unrelated:
            f.write(f"{photo}\t{name}\n")
    with open(os.path.join(out_dir, "photos.json"), "w") as f:
        json.dump([p for p, _ in photos], f, indent=1)
    print(f"{len(photos)} photographs, {len(pairs)} edited pairs, {len(unrelated)} pictures for unrelated pairs")


def read_set(set_dir):
    pairs = [line.rstrip("\n").split("\t") for line in open(os.path.join(set_dir, "pairs.tsv"))]
    unrelated = [line.rstrip("\n").split("\t") for line in open(os.path.join(set_dir, "unrelated.tsv"))]
    return [(k, a, b, int(t)) for k, a, b, t in pairs], [(int(p), n) for p, n in unrelated]


def torch_embedder(checkpoint, sources_cache, set_dir):
    """Embeds pictures with the checkpoint's network as the exported file
    computes it (weights rounded to float16, halving, mean subtraction)."""
    import torch
    import torch.nn.functional as F
    import export
    from train import load_sources
    net = export.round_to_float16(export.load_network(checkpoint))
    _, images = load_sources(sources_cache, print)
    mean = export.mean_embedding(net, images).half().float()
    model = export.ExportedModel(net, mean).eval()

    def embed_many(pictures):
        out = {}
        for start in range(0, len(pictures), 32):
            chunk = pictures[start:start + 32]
            inputs = []
            for name, turns in chunk:
                image = Image.open(os.path.join(set_dir, name))
                image.draft("RGB", (576, 576))  # JPEG decoded at a reduced scale: only 288 x 288 is kept
                image = image.convert("RGB")
                for _ in range(turns):  # undo clockwise quarter turns
                    image = image.transpose(Image.ROTATE_90)
                inputs.append(export.app_input(image))
            with torch.no_grad():
                z = F.normalize(model(torch.cat(inputs)), dim=1).numpy()
            out.update(zip(chunk, z))
            print(f"  {min(start + 32, len(pictures))}/{len(pictures)} embedded", flush=True)
        return out
    return embed_many


def file_embedder(tsv):
    table = {}
    for line in open(tsv):
        name, turns, values = line.rstrip("\n").split("\t")
        table[(name, int(turns))] = np.array([float(v) for v in values.split(",")], dtype=np.float32)
    return lambda pictures: {p: table[p] for p in pictures}


def measure(set_dir, embed_many):
    pairs, unrelated = read_set(set_dir)
    wanted = sorted({(a, 0) for _, a, _, _ in pairs} | {(b, t) for _, _, b, t in pairs} | {(n, 0) for _, n in unrelated})
    table = embed_many(wanted)
    distances = {}
    for kind, a, b, turns in pairs:
        distances.setdefault(kind, []).append(1.0 - float(np.dot(table[(a, 0)], table[(b, turns)])))
    z = np.stack([table[(n, 0)] for _, n in unrelated])
    photo = np.array([p for p, _ in unrelated])
    d = 1.0 - z @ z.T
    other = photo[:, None] < photo[None, :]
    distances["unrelated"] = list(d[other])
    close = np.argwhere(other & (d <= 0.3))
    report(distances)
    for i, j in close[:20]:
        print(f"  close unrelated: {unrelated[i][1]} ~ {unrelated[j][1]}  d={d[i, j]:.3f}")
    return distances


def report(distances):
    print(f"{'kind':20} {'pairs':>7} {'min':>6} {'p5':>6} {'median':>6} {'p95':>6} {'max':>6} {'<=0.25':>8} {'<=0.30':>8}  target")
    failed = []
    for kind in list(TARGETS) + ["overlay", "unrelated"]:
        if kind not in distances:
            continue
        v = np.array(distances[kind])
        within25, within30 = (v <= 0.25).mean(), (v <= 0.30).mean()
        target = ""
        if kind in TARGETS:
            share, limit = TARGETS[kind]
            got = within25 if limit == 0.25 else within30
            need = 1.0 if share == "all" else share
            ok = got >= need
            target = f"{'ok ' if ok else 'MISS'} >= {need:.0%} within {limit}"
            if not ok:
                failed.append(kind)
        elif kind == "unrelated":
            ok = within25 <= 0.0005 and within30 <= 0.001
            target = f"{'ok ' if ok else 'MISS'} <= 0.05 % within 0.25, <= 0.1 % within 0.3"
            if not ok:
                failed.append(kind)
        pct = (lambda x: f"{100 * x:7.3f}%") if kind == "unrelated" else (lambda x: f"{100 * x:7.1f}%")
        print(f"{kind:20} {len(v):7d} {v.min():6.3f} {np.percentile(v, 5):6.3f} {np.median(v):6.3f} "
              f"{np.percentile(v, 95):6.3f} {v.max():6.3f} {pct(within25)} {pct(within30)}  {target}")
    print("all targets met" if not failed else "targets missed: " + ", ".join(failed))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="command", required=True)
    mk = sub.add_parser("make-set")
    mk.add_argument("--out", required=True)
    me = sub.add_parser("measure")
    me.add_argument("--set", required=True)
    me.add_argument("--checkpoint")
    me.add_argument("--sources", help="the training run's sources.npz (default: beside the checkpoint)")
    me.add_argument("--embeddings")
    me.add_argument("--threads", type=int, default=4)
    args = ap.parse_args()
    if args.command == "make-set":
        make_set(args.out)
        return
    if bool(args.checkpoint) == bool(args.embeddings):
        ap.error("measure needs one of --checkpoint and --embeddings")
    if args.checkpoint:
        import torch
        torch.set_num_threads(args.threads)
        cache = args.sources or os.path.join(os.path.dirname(os.path.abspath(args.checkpoint)), "sources.npz")
        embed = torch_embedder(args.checkpoint, cache, args.set)
    else:
        embed = file_embedder(args.embeddings)
    measure(args.set, embed)


if __name__ == "__main__":
    main()
