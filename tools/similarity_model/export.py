"""Exports a training checkpoint as the application's similarity model.

    /usr/bin/python3 tools/similarity_model/export.py --checkpoint build/similarity-training/last.pt \
        --out models/sscd_disc_mixup_fp16.onnx

The graph takes the application's input, [1, 3, 288, 288] normalised planar
RGB, and looks at it twice at the training size: the whole picture halved, and
its centre 70 % scaled down to the same size. It adds the two unit-length
embeddings, scales the sum to unit length and subtracts the mean embedding of
the training photographs (so that what all photographs share does not count as
likeness). Its first output is the embedding; the application scales it to
unit length again.

The second look is what makes a cropped copy meet its original: a crop keeps
most of the original's centre, so the two photographs share one of their two
views, whatever the crop's size or place (within reason).

Weights are stored as float16 initializers, each behind a Cast to float32, so
the file is half the size and the processor still computes in float32.
"""
import argparse
import os
import sys

import numpy as np
import onnx
import torch
import torch.nn as nn
import torch.nn.functional as F
from onnx import TensorProto, helper, numpy_helper

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import augment  # noqa: E402
import sources  # noqa: E402
from network import SimilarityNet  # noqa: E402

INPUT_SIDE = 288
OPSET = 13
CENTRE_SHARE = 0.7


def two_views(x):
    """The whole picture halved to the training size, and its centre scaled to
    the same size, as one batch (wholes first)."""
    side = int(x.shape[-1])
    keep = int(round(side * CENTRE_SHARE))
    start = (side - keep) // 2
    centre = x[:, :, start:start + keep, start:start + keep]
    half = side // 2
    centre = F.interpolate(centre, size=(half, half), mode="bilinear", align_corners=False)
    return torch.cat([F.avg_pool2d(x, 2), centre])


def embed(net, x):
    """Unit-length embedding of a batch of application inputs: the sum of the
    two views' unit-length embeddings, scaled to unit length."""
    z = F.normalize(net(two_views(x)), dim=1)
    n = x.shape[0]
    return F.normalize(z[:n] + z[n:], dim=1)


class ExportedModel(nn.Module):
    def __init__(self, net, mean):
        super().__init__()
        self.net = net
        self.register_buffer("mean", mean.reshape(1, -1))

    def forward(self, x):
        return embed(self.net, x) - self.mean


def load_network(checkpoint):
    net = SimilarityNet()
    net.load_state_dict(torch.load(checkpoint, map_location="cpu")["model"])
    net.eval()
    return net


def round_to_float16(net):
    """The network with every weight rounded as the file stores it."""
    with torch.no_grad():
        for tensor in list(net.parameters()) + list(net.buffers()):
            if tensor.is_floating_point():
                tensor.copy_(tensor.half().float())
    return net


def app_input(image):
    """The application's model input for a PIL image: stretched to 288 x 288
    with a triangle filter, normalised, planar, as a [1, 3, 288, 288] tensor."""
    from PIL import Image
    resized = image.convert("RGB").resize((INPUT_SIDE, INPUT_SIDE), Image.BILINEAR)
    return torch.from_numpy(augment.to_array(resized))[None]


def mean_embedding(net, images):
    """Mean unit-length embedding of the training photographs and of a crop
    of each (the kinds of picture the application compares)."""
    rng = np.random.default_rng(7)
    views = []
    for image in images:
        w, h = image.size
        f = rng.uniform(0.5, 0.9)
        x0, y0 = rng.uniform(0, 1 - f) * w, rng.uniform(0, 1 - f) * h
        views += [image, image.crop((int(x0), int(y0), int(x0 + f * w), int(y0 + f * h)))]
    total = torch.zeros(net.project.out_features)
    with torch.no_grad():
        for start in range(0, len(views), 32):
            batch = torch.cat([app_input(v) for v in views[start:start + 32]])
            total += embed(net, batch).sum(dim=0)
    return total / len(views)


def store_weights_as_float16(model):
    graph = model.graph
    casts, kept = [], []
    for init in graph.initializer:
        array = numpy_helper.to_array(init)
        if init.data_type != TensorProto.FLOAT or array.size < 2:
            kept.append(init)
            continue
        half = numpy_helper.from_array(array.astype(np.float16), init.name + "_fp16")
        kept.append(half)
        casts.append(helper.make_node("Cast", [half.name], [init.name], to=TensorProto.FLOAT,
                                      name=init.name + "_to_fp32"))
    del graph.initializer[:]
    graph.initializer.extend(kept)
    nodes = casts + list(graph.node)
    del graph.node[:]
    graph.node.extend(nodes)
    return model


def export(net, mean, out_path):
    wrapped = ExportedModel(net, mean).eval()
    dummy = torch.zeros(1, 3, INPUT_SIDE, INPUT_SIDE)
    tmp = out_path + ".fp32.tmp"
    torch.onnx.export(wrapped, dummy, tmp, opset_version=OPSET, input_names=["input"],
                      output_names=["embedding"], do_constant_folding=True)
    model = onnx.load(tmp)
    os.remove(tmp)
    model = store_weights_as_float16(model)
    model.producer_name = "vallix similarity training"
    onnx.checker.check_model(model)
    part = out_path + ".tmp"
    onnx.save(model, part)
    os.replace(part, out_path)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--checkpoint", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--sources", help="the training run's sources.npz (default: beside the checkpoint)")
    ap.add_argument("--threads", type=int, default=4)
    args = ap.parse_args()
    torch.set_num_threads(args.threads)
    net = round_to_float16(load_network(args.checkpoint))
    cache = args.sources or os.path.join(os.path.dirname(os.path.abspath(args.checkpoint)), "sources.npz")
    from train import load_sources
    _, images = load_sources(cache, print)
    mean = mean_embedding(net, images)
    mean = mean.half().float()
    export(net, mean, args.out)
    print(f"wrote {args.out}: {os.path.getsize(args.out)} bytes, sha256 {sources.file_sha256(args.out)}, "
          f"mean length {mean.norm().item():.3f}")


if __name__ == "__main__":
    main()
