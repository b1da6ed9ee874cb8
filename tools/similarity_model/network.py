"""The similarity network: a narrow residual network with generalised-mean
pooling and a linear projection to the embedding.

It is kept small on purpose: every photo of a collection is embedded once on
the user's processor, so the cost of one forward pass at 144 x 144 matters
more than the last point of accuracy.
"""
import torch
import torch.nn as nn
import torch.nn.functional as F

# Stage widths: the classic 64-128-256-512 layout at 3/8 width.
WIDTHS = (24, 48, 96, 192)
EMBEDDING_SIZE = 256
TRAIN_SIDE = 144  # the exported graph halves the 288 x 288 input to this


class BasicBlock(nn.Module):
    def __init__(self, cin, cout, stride):
        super().__init__()
        self.conv1 = nn.Conv2d(cin, cout, 3, stride, 1, bias=False)
        self.bn1 = nn.BatchNorm2d(cout)
        self.conv2 = nn.Conv2d(cout, cout, 3, 1, 1, bias=False)
        self.bn2 = nn.BatchNorm2d(cout)
        self.shortcut = None
        if stride != 1 or cin != cout:
            self.shortcut = nn.Sequential(nn.Conv2d(cin, cout, 1, stride, bias=False), nn.BatchNorm2d(cout))

    def forward(self, x):
        out = F.relu(self.bn1(self.conv1(x)))
        out = self.bn2(self.conv2(out))
        return F.relu(out + (x if self.shortcut is None else self.shortcut(x)))


class GeM(nn.Module):
    """Generalised-mean pooling: between average (p = 1) and max pooling, with p learnt."""

    def __init__(self, p=3.0):
        super().__init__()
        self.p = nn.Parameter(torch.tensor(p))

    def forward(self, x):
        p = self.p.clamp(min=1.0)
        return x.clamp(min=1e-6).pow(p).mean(dim=(2, 3)).pow(1.0 / p)


class SimilarityNet(nn.Module):
    def __init__(self):
        super().__init__()
        w = WIDTHS
        self.stem = nn.Sequential(
            nn.Conv2d(3, w[0], 7, 2, 3, bias=False), nn.BatchNorm2d(w[0]), nn.ReLU(inplace=True),
            nn.MaxPool2d(3, 2, 1))
        layers = []
        cin = w[0]
        for i, cout in enumerate(w):
            stride = 1 if i == 0 else 2
            layers += [BasicBlock(cin, cout, stride), BasicBlock(cout, cout, 1)]
            cin = cout
        self.stages = nn.Sequential(*layers)
        self.pool = GeM()
        self.project = nn.Linear(w[-1], EMBEDDING_SIZE)

    def forward(self, x):
        """Unnormalised embedding of a batch of normalised RGB images."""
        return self.project(self.pool(self.stages(self.stem(x))))


def parameter_count(model):
    return sum(p.numel() for p in model.parameters())
