"""Trains the similarity network on photographs from Debian's wallpaper
packages, self-supervised: two edited views of one region of a photograph
should embed close together, views of different photographs far apart.

    /usr/bin/python3 tools/similarity_model/train.py --out build/similarity-training

is the whole recipe of the shipped file (about 45 minutes on 8 idle cores;
models/README.md gives the export command). The run is reproducible (every
sample is drawn from the seed and its own number) and resumable: it saves
"last.pt" in the output folder every few minutes and carries on from it when
started again with the same arguments.
"""
import argparse
import math
import os
import sys
import time

import numpy as np

# Threads that wait by sleeping, not spinning: on a processor shared with other
# work, spinning threads burn the time slices the busy ones need.
os.environ.setdefault("OMP_WAIT_POLICY", "PASSIVE")
import torch  # noqa: E402
import torch.nn.functional as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import augment  # noqa: E402
import sources  # noqa: E402
from network import TRAIN_SIDE, SimilarityNet, parameter_count  # noqa: E402

SOURCE_SHORT_SIDE = 448


class PairData(torch.utils.data.Dataset):
    """Sample g is pair g % batch of step g // batch: the step's sources are a
    seeded draw without replacement, so a batch never holds one source twice
    and any sample can be made again from its number alone."""

    def __init__(self, images, batch, seed):
        self.images, self.batch, self.seed = images, batch, seed

    def __len__(self):
        return 1 << 40

    def __getitem__(self, g):
        step, slot = divmod(g, self.batch)
        order = np.random.default_rng([self.seed, step]).permutation(len(self.images))
        source = int(order[slot % len(order)])
        rng = np.random.default_rng([self.seed, step, slot, 1])
        a, b = augment.make_pair(self.images[source], TRAIN_SIDE, rng)
        return torch.from_numpy(a), torch.from_numpy(b), source


class StepSampler(torch.utils.data.Sampler):
    def __init__(self, first, last, batch):
        self.first, self.last, self.batch = first, last, batch

    def __iter__(self):
        return iter(range(self.first * self.batch, self.last * self.batch))

    def __len__(self):
        return (self.last - self.first) * self.batch


def load_sources(cache_path, log):
    """The training sources, decoded once and kept in a cache file beside the checkpoints."""
    if os.path.exists(cache_path):
        data = np.load(cache_path, allow_pickle=False)
        names = [str(n) for n in data["names"]]
        from PIL import Image
        images = [Image.fromarray(data[f"image{i}"]) for i in range(len(names))]
        return names, images
    photos = sources.load_photographs(sources.TRAINING_PACKAGES, SOURCE_SHORT_SIDE, log)
    regions = sources.split_far_regions(photos)
    names = [n for n, _ in regions]
    arrays = {f"image{i}": np.asarray(im) for i, (_, im) in enumerate(regions)}
    tmp = cache_path + ".tmp.npz"
    np.savez(tmp, names=np.array(names), **arrays)
    os.replace(tmp, cache_path)
    return names, [im for _, im in regions]


def contrastive_loss(z, ids, queue, queue_ids, temperature):
    """InfoNCE over the batch and the queue: each view's positive is the other
    view of its pair; every view of another source is a negative, and views
    of the same source in the queue are left out (they are not negatives)."""
    n = z.shape[0] // 2
    keys = z if queue is None else torch.cat([z, queue])
    key_ids = ids if queue is None else torch.cat([ids, queue_ids])
    logits = z @ keys.t() / temperature
    same = ids[:, None] == key_ids[None, :]
    positive = torch.cat([torch.arange(n, 2 * n), torch.arange(0, n)])
    pos_mask = torch.zeros_like(same)
    pos_mask[torch.arange(2 * n), positive] = True
    logits = logits.masked_fill(same & ~pos_mask, float("-inf"))
    loss = F.cross_entropy(logits, positive)
    neg_sim = (z @ keys.t()).masked_fill(same, -2.0)
    hardest = neg_sim.max(dim=1).values
    pos_sim = (z * z[positive]).sum(dim=1)
    return loss, hardest, pos_sim


def entropy_loss(z, ids):
    """Differential-entropy (nearest-neighbour) regulariser: pushes each
    embedding away from its closest embedding of another source."""
    with torch.no_grad():
        sim = z @ z.t()
        sim = sim.masked_fill(ids[:, None] == ids[None, :], -2.0)
        nearest = sim.argmax(dim=1)
    distance = (z - z[nearest]).norm(dim=1)
    return -torch.log(distance + 1e-4).mean()


def learning_rate(step, total, peak, warmup):
    if step < warmup:
        return peak * (step + 1) / warmup
    progress = (step - warmup) / max(1, total - warmup)
    return peak * (0.02 + 0.98 * 0.5 * (1 + math.cos(math.pi * min(1.0, progress))))


def entropy_weight(step, args):
    """Spreading the embeddings matters most early, while they are still
    bunched; later a lighter weight lets crops and edited copies pull closer."""
    progress = min(1.0, step / max(1, args.steps - 1))
    return args.entropy_weight + (args.entropy_final - args.entropy_weight) * progress


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, help="folder for the source cache, checkpoints and log")
    ap.add_argument("--steps", type=int, default=5000)
    ap.add_argument("--batch", type=int, default=48, help="pairs per step (at most the number of sources)")
    ap.add_argument("--queue", type=int, default=1536, help="embeddings of earlier steps kept as negatives")
    ap.add_argument("--lr", type=float, default=2e-3)
    ap.add_argument("--temperature", type=float, default=0.05)
    ap.add_argument("--entropy-weight", type=float, default=15.0,
                    help="weight of the entropy term at the start")
    ap.add_argument("--entropy-final", type=float, default=3.0,
                    help="weight of the entropy term at the last step (linear in between)")
    ap.add_argument("--hard-weight", type=float, default=2.0)
    ap.add_argument("--hard-margin", type=float, default=0.5)
    ap.add_argument("--threads", type=int, default=6)
    ap.add_argument("--workers", type=int, default=3)
    ap.add_argument("--seed", type=int, default=20261217)
    ap.add_argument("--save-minutes", type=float, default=3.0)
    args = ap.parse_args()

    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    os.makedirs(args.out, exist_ok=True)
    log_file = open(os.path.join(args.out, "train.log"), "a", buffering=1)

    def log(text):
        line = time.strftime("%H:%M:%S ") + text
        print(line, flush=True)
        log_file.write(line + "\n")

    names, images = load_sources(os.path.join(args.out, "sources.npz"), log)
    batch = min(args.batch, len(images))
    log(f"{len(images)} training sources; batch {batch} pairs; steps {args.steps}")

    model = SimilarityNet()
    log(f"parameters {parameter_count(model)}")
    optimiser = torch.optim.AdamW(model.parameters(), lr=args.lr, weight_decay=0.02)
    step = 0
    queue = torch.zeros(0, model.project.out_features)
    queue_ids = torch.zeros(0, dtype=torch.long)
    last_path = os.path.join(args.out, "last.pt")
    if os.path.exists(last_path):
        state = torch.load(last_path)
        model.load_state_dict(state["model"])
        optimiser.load_state_dict(state["optimiser"])
        step, queue, queue_ids = state["step"], state["queue"], state["queue_ids"]
        log(f"resumed at step {step}")

    def save(path):
        tmp = path + ".tmp"
        torch.save({"model": model.state_dict(), "optimiser": optimiser.state_dict(), "step": step,
                    "queue": queue, "queue_ids": queue_ids, "args": vars(args)}, tmp)
        os.replace(tmp, path)

    loader = torch.utils.data.DataLoader(
        PairData(images, batch, args.seed), batch_size=batch, sampler=StepSampler(step, args.steps, batch),
        num_workers=args.workers, persistent_workers=False, prefetch_factor=4 if args.workers else None)
    warmup = min(150, args.steps // 10)
    queue_from = warmup * 2
    model.train()
    last_save = time.time()
    started = time.time()
    first_step = step
    for a, b, ids in loader:
        lr = learning_rate(step, args.steps, args.lr, warmup)
        for group in optimiser.param_groups:
            group["lr"] = lr
        x = torch.cat([a, b])
        ids2 = torch.cat([ids, ids])
        z = F.normalize(model(x), dim=1)
        use_queue = step >= queue_from and len(queue) > 0
        nce, hardest, pos_sim = contrastive_loss(z, ids2, queue if use_queue else None,
                                                 queue_ids if use_queue else None, args.temperature)
        koleo = entropy_loss(z, ids2)
        hard = F.relu(hardest - args.hard_margin).pow(2).mean()
        loss = nce + entropy_weight(step, args) * koleo + args.hard_weight * hard
        optimiser.zero_grad(set_to_none=True)
        loss.backward()
        optimiser.step()
        queue = torch.cat([z.detach(), queue])[: args.queue]
        queue_ids = torch.cat([ids2, queue_ids])[: args.queue]
        step += 1
        if step % 1000 == 0:
            save(os.path.join(args.out, f"step{step:05d}.pt"))
        if step % 10 == 0 or step == first_step + 1:
            rate = (time.time() - started) / (step - first_step)
            log(f"step {step}/{args.steps} lr {lr:.5f} loss {loss.item():.3f} nce {nce.item():.3f} "
                f"koleo {koleo.item():.3f} hard {hard.item():.4f} pos {pos_sim.mean().item():.3f} "
                f"hardest-neg {hardest.mean().item():.3f} max-neg {hardest.max().item():.3f} {rate:.2f} s/step")
        if time.time() - last_save > args.save_minutes * 60 or step == args.steps:
            save(last_path)
            last_save = time.time()
            log(f"saved step {step}")
    save(last_path)
    log("done")


if __name__ == "__main__":
    main()
