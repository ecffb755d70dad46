#!/usr/bin/env python3
"""Checks that every C and C++ file of the source tree is formatted as .clang-format says.

Asks clang-format for each file's formatted text (--dry-run --Werror) and names the files that differ.
Mend them with: clang-format -i <file>... (the tree's own .clang-format applies).
Usage: check_format.py <source folder> [clang-format]
"""

import pathlib
import subprocess
import sys

# The plug-in interface is C: its header and the sample plug-in written against it are code like any other.
SUFFIXES = {".cpp", ".h", ".c"}
# Build folders (any name starting with "build"), version control, hidden folders.
SKIPPED = (".", "build")


def sources(root):
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if any(part.startswith(SKIPPED) for part in relative.parts[:-1]):
            continue
        if path.suffix in SUFFIXES and path.is_file():
            yield path


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    root = pathlib.Path(sys.argv[1]).resolve()
    tool = sys.argv[2] if len(sys.argv) == 3 else "clang-format"
    if not (root / ".clang-format").is_file():
        sys.exit(f"{root}: no .clang-format")
    files = list(sources(root))
    if not files:
        sys.exit(f"{root}: no C or C++ files")
    unformatted = set()
    # Many files to one clang-format: it names each place that differs as "<file>:<line>:<column>: error".
    for start in range(0, len(files), 200):
        batch = [str(path.relative_to(root)) for path in files[start:start + 200]]
        result = subprocess.run([tool, "--dry-run", "--Werror", *batch], cwd=root, capture_output=True, text=True)
        if result.returncode == 0:
            continue
        named = {line.split(":", 1)[0] for line in result.stderr.splitlines() if ": error:" in line}
        if not named & set(batch):
            sys.exit(f"{tool} failed: {result.stderr.strip()[:2000]}")
        unformatted |= named & set(batch)
    unformatted = sorted(unformatted)
    for path in unformatted:
        print(f"{path}: not formatted as .clang-format says")
    if unformatted:
        print(f"{len(unformatted)} of {len(files)} files; mend with: clang-format -i " + " ".join(unformatted))
        return 1
    print(f"{len(files)} files formatted")
    return 0


if __name__ == "__main__":
    sys.exit(main())
