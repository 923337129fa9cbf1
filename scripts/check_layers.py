#!/usr/bin/python3
"""The layer check: every folder of engine/ and game/ may include only folders
below it (or itself). An include that runs upward fails the check with its
file, line and text; there are no exceptions. A lower layer that needs a
higher one declares an interface the higher one (or the level) implements.

Folders of one layer are peers: neither may include the other. The game
may not include the engine's platform folder at all. Every folder
an include names must be known, so a new folder has to be placed in the
order before it is used. Tests, tools and benchmarks may include any known
folder (and the test folders their own support).

    scripts/check_layers.py [--root DIR]
"""

import argparse
import os
import re
import sys

# Bottom to top. A layer of several folders holds peers.
LAYERS = [
    ["engine/base"],
    ["engine/platform"],
    ["engine/core"],
    ["engine/resources"],
    ["engine/render", "engine/audio"],
    ["engine/ui"],
    ["engine/scene"],
    ["engine/app"],
    ["game/shell"],
    ["game/world"],
    ["game/workers"],
    ["game/zora"],
    ["game/progression"],
    ["game/hud"],
    ["game/frontend"],
    ["game/level"],
]

# Folders only their own tree may include: the game reaches the platform
# through the engine's interfaces, never directly.
SEALED = {"engine/platform": "engine"}

# Trees whose includes are only checked for known folders.
CONSUMERS = ["tests", "tools", "bench"]

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"')


def sources(root, top):
    base = os.path.join(root, top)
    for folder, dirs, files in os.walk(base):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/")


def includes(root, path):
    """(line number, folder, included path, line text) of each include of a folder."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                included = line.split('"')[1]
                yield number, m.group(1), included, line.strip()


def check(root):
    rank = {}
    for level, layer in enumerate(LAYERS):
        for folder in layer:
            rank[folder] = level
    # An include names its folder without the top (engine/ or game/ are both
    # on the include path), so the short name must be unique.
    by_name = {}
    for folder in rank:
        by_name[folder.split("/", 1)[1]] = folder

    errors = []
    for top in ("engine", "game"):
        if not os.path.isdir(os.path.join(root, top)):
            continue
        for path in sources(root, top):
            parts = path.split("/")
            own = "/".join(parts[:2]) if len(parts) > 2 else None
            if own not in rank:
                errors.append(f"{path}: folder {own or top} is not in the layer order")
                continue
            for number, name, included, text in includes(root, path):
                target = by_name.get(name)
                if target is None:
                    errors.append(f"{path}:{number}: {text}  (folder {name} is not in the layer order)")
                    continue
                sealed = target in SEALED and top != SEALED[target]
                if target == own or (rank[target] < rank[own] and not sealed):
                    continue
                what = ("sealed to " + SEALED[target] if sealed
                        else "a peer" if rank[target] == rank[own] else "upward")
                errors.append(f"{path}:{number}: {text}  ({what}: {own} -> {target})")

    test_folders = set()
    if os.path.isdir(os.path.join(root, "tests")):
        test_folders = {d for d in os.listdir(os.path.join(root, "tests"))
                        if os.path.isdir(os.path.join(root, "tests", d))}
    for top in CONSUMERS:
        if not os.path.isdir(os.path.join(root, top)):
            continue
        for path in sources(root, top):
            for number, name, included, text in includes(root, path):
                if name not in by_name and not (top == "tests" and name in test_folders):
                    errors.append(f"{path}:{number}: {text}  (folder {name} is not known)")

    return errors


def run_check(check, description, label):
    """Runs a check of the tree from the command line: its problems on
    standard error and the exit code 1 when there are any."""
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--root", default=os.path.dirname(here), help="project root")
    args = parser.parse_args()
    errors = check(args.root)
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f"{label}: {len(errors)} problem(s)", file=sys.stderr)
        return 1
    return 0


def main():
    return run_check(check, "Fails on an include that runs up the layers.", "layers")


if __name__ == "__main__":
    sys.exit(main())
