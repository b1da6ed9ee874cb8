#!/usr/bin/env python3
"""Fails when a file under src/ includes a project header its layer may not use.

The layers, from the top: shell -> commands -> subsystems (scan, grouping,
trash, filters, project) -> decoding and analysis -> core, with platform
beside core. Among the subsystems grouping may use scan, and project may use
grouping and scan. A folder always includes its own headers. The table below
is the whole rule: a folder missing from it is an error, so a new folder has
to say where it stands.

Usage: check-layers.py [source folder]   (default: src/ beside this script)
Prints each offending line as path:line: text, and exits 1 when there is one.
"""
import pathlib
import re
import sys

BASE = {"core"}
ALLOWED = {
    "core": BASE,
    "platform": BASE,
    "decoding": BASE,
    "analysis": BASE,
    "scan": BASE | {"decoding", "analysis"},
    "grouping": BASE | {"decoding", "analysis", "scan"},
    "trash": BASE | {"decoding", "analysis", "platform"},
    "filters": BASE | {"decoding", "analysis", "platform"},
    "project": BASE | {"decoding", "analysis", "platform", "scan", "grouping"},
    "commands": BASE | {"decoding", "analysis", "platform", "scan", "grouping", "trash", "filters", "project"},
    "shell": BASE | {"platform", "commands"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main() -> int:
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
    bad = 0
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc", ".c") or not path.is_file():
            continue
        layer = path.relative_to(src).parts[0]
        allowed = ALLOWED.get(layer)
        with open(path, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1).split("/")[0] if "/" in match.group(1) else layer
                if allowed is None:
                    reason = f"folder {layer}/ has no place in the layer table"
                elif target == layer or target in allowed:
                    continue
                elif target not in ALLOWED:
                    reason = f"{target}/ is not a layer"
                else:
                    reason = f"{layer}/ may not include {target}/"
                print(f"{path}:{number}: {line.rstrip()}  ({reason})")
                bad += 1
    if bad:
        print(f"check-layers: {bad} include(s) break the layer table", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
