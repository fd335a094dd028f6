#!/usr/bin/env python3
"""Fails when a source includes a project header that layers.txt does not allow for its folder.

Usage: CheckLayers.py ROOT  (ROOT holds layers.txt and the sources)
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".c", ".mm"}


def read_table(path):
    table = {}
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, sep, allowed = line.partition(":")
        if not sep:
            sys.exit(f"{path}:{number}: expected 'folder: allowed folders', got '{line}'")
        table[folder.strip()] = allowed.split()
    return table


def layer_of(path, table):
    """The longest folder of the table that begins `path`, or None."""
    best = None
    for folder in table:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def sources(root):
    for top in sorted(root.iterdir()):
        # Build folders and hidden folders hold no sources of ours.
        if not top.is_dir() or top.name.startswith((".", "build")) or top.name == "out":
            continue
        for path in sorted(top.rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                yield path


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    table = read_table(root / "layers.txt")
    problems = []
    for path in sources(root):
        name = path.relative_to(root).as_posix()
        layer = layer_of(name, table)
        if layer is None:
            problems.append(f"{name}: in no layer of layers.txt; add its folder to the table")
            continue
        allowed = table[layer]
        if "*" in allowed:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue  # a header beside the source, or a generated one
            target = match.group(1)
            target_layer = layer_of(target, table)
            if target_layer is None:
                problems.append(f"{name}:{number}: includes {target}, which is in no layer of layers.txt")
            elif target_layer != layer and target_layer not in allowed:
                rule = " ".join(allowed) if allowed else "nothing outside itself"
                problems.append(f"{name}:{number}: includes {target} from {target_layer}, "
                                f"but {layer} may include only: {rule} (layers.txt)")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the layers")
        return 1
    print("every include keeps to layers.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
