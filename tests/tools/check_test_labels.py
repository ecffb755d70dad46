#!/usr/bin/env python3
"""Checks that the README lists every test label there is, and no other.

The labels are what `ctest --print-labels` lists for the build; the README lists them as the rows of the
table under "Build and run all tests", one label in backticks at the start of each row.
Usage: check_test_labels.py <ctest> <build folder> <README.md>
"""

import re
import subprocess
import sys

ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|")


def labels_of_build(ctest, build):
    out = subprocess.run([ctest, "--test-dir", build, "--print-labels"], check=True, capture_output=True,
                         text=True).stdout
    lines = out.splitlines()
    start = next(i for i, line in enumerate(lines) if line.strip() == "All Labels:")
    return {line.strip() for line in lines[start + 1:] if line.strip()}


def labels_of_readme(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    section = re.search(r"^## Build and run all tests\n(.*?)(?=^## )", text, re.MULTILINE | re.DOTALL)
    if not section:
        sys.exit(f"{path}: no section \"## Build and run all tests\"")
    return {m.group(1) for line in section.group(1).splitlines() if (m := ROW.match(line))}


def main(ctest, build, readme):
    built = labels_of_build(ctest, build)
    listed = labels_of_readme(readme)
    for label in sorted(built - listed):
        print(f"{readme}: the label {label} is not listed under \"Build and run all tests\"")
    for label in sorted(listed - built):
        print(f"{readme}: lists the label {label}, which no test carries")
    return 1 if built != listed else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
