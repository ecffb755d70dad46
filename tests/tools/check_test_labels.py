#!/usr/bin/env python3
"""Checks that the README lists every test label there is, and no other.

The labels are those the build gives its tests (the LABELS of every CTestTestfile.cmake under the build
folder; asking ctest itself would overwrite the log of the run this check is part of); the README lists
them as the rows of the table under "Build and run all tests", one label in backticks at the start of
each row.
Usage: check_test_labels.py <build folder> <README.md>
"""

import pathlib
import re
import sys

ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|")


LABELS = re.compile(r'\bLABELS "([^"]*)"')


def labels_of_build(build):
    labels = set()
    for testfile in pathlib.Path(build).rglob("CTestTestfile.cmake"):
        for m in LABELS.finditer(testfile.read_text(encoding="utf-8")):
            labels.update(label for label in m.group(1).split(";") if label)
    if not labels:
        sys.exit(f"{build}: no test with a label (is it a configured build folder?)")
    return labels


def labels_of_readme(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    section = re.search(r"^## Build and run all tests\n(.*?)(?=^## )", text, re.MULTILINE | re.DOTALL)
    if not section:
        sys.exit(f"{path}: no section \"## Build and run all tests\"")
    return {m.group(1) for line in section.group(1).splitlines() if (m := ROW.match(line))}


def main(build, readme):
    built = labels_of_build(build)
    listed = labels_of_readme(readme)
    for label in sorted(built - listed):
        print(f"{readme}: the label {label} is not listed under \"Build and run all tests\"")
    for label in sorted(listed - built):
        print(f"{readme}: lists the label {label}, which no test carries")
    return 1 if built != listed else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
