#!/usr/bin/env python3
"""Checks that a Qt Test executable run in parts runs every test function in one of them.

A test registered once per test function (orvex_add_test PARTS) would leave a function added later and
not listed to no part at all: it would never run, and nothing would say so. The executable lists its
functions itself (Qt Test's -functions); each must be a part, and each part one of them.
Usage: check_test_parts.py <test executable> <function>...
"""

import subprocess
import sys


def functions_of(executable):
    run = subprocess.run([executable, "-functions"], capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        sys.exit(f"{executable} -functions ended with {run.returncode}: {run.stderr.strip()}")
    return {line.strip().removesuffix("()") for line in run.stdout.splitlines() if line.strip()}


def main(executable, parts):
    functions = functions_of(executable)
    if not functions:
        sys.exit(f"{executable} -functions lists no test function")
    for function in sorted(functions - set(parts)):
        print(f"{executable}: the test function {function} is in no part (PARTS): it never runs")
    for part in sorted(set(parts) - functions):
        print(f"{executable}: the part {part} is no test function of it")
    return 1 if functions != set(parts) else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
