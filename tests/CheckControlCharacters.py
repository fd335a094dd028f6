#!/usr/bin/env python3
"""Fails when a tracked text file holds a control character other than tab, newline and carriage
return: such a byte is invisible in a review and is what a scripted rename leaves behind.

Usage: CheckControlCharacters.py ROOT         checks the files git tracks under ROOT
       CheckControlCharacters.py --self-test  shows that a planted byte is found
"""
import pathlib
import re
import subprocess
import sys
import tempfile

CONTROL = re.compile(rb"[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]")
BINARY_SUFFIXES = {".png", ".wav", ".ico", ".jpg"}


def tracked_files(root):
    listed = subprocess.run(["git", "-C", str(root), "ls-files", "-z"], capture_output=True, check=True).stdout
    return [root / name for name in listed.decode("utf-8").split("\0") if name]


def findings(files, root):
    for path in files:
        if path.suffix.lower() in BINARY_SUFFIXES or not path.is_file():
            continue
        for number, line in enumerate(path.read_bytes().split(b"\n"), start=1):
            found = CONTROL.search(line)
            if found:
                yield f"{path.relative_to(root)}:{number}: control character 0x{found.group()[0]:02X}"


def self_test():
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        (root / "clean.h").write_bytes(b"// tab\tand CR LF\r\n")
        (root / "renamed.h").write_bytes(b"// \x020\x02 nodes\n")
        found = list(findings(sorted(root.iterdir()), root))
    expected = ["renamed.h:1: control character 0x02"]
    print("found:", found)
    return 0 if found == expected else 1


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(sys.argv[1]).resolve()
    files = tracked_files(root)
    problems = list(findings(files, root))
    for problem in problems:
        print(problem)
    if not problems:
        print(f"{len(files)} tracked files hold no control characters")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
