#!/usr/bin/env python3
"""Fails when a source differs from what clang-format makes of it under the tree's .clang-format.

Usage: CheckFormat.py ROOT CLANG_FORMAT
"""
import pathlib
import subprocess
import sys

from CheckLayers import sources


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    files = [str(path) for path in sources(root)]
    # --dry-run --Werror names every file and line that would change, and fails on the first.
    result = subprocess.run([sys.argv[2], "--dry-run", "--Werror", "--style=file", *files], cwd=root)
    if result.returncode != 0:
        print("Format with: clang-format -i <file> (the style is in .clang-format)")
    else:
        print(f"{len(files)} sources keep to .clang-format")
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
