#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite (unit, GUI under Xvfb,
# D-Bus, end-to-end, and a bounded fuzz run of the layout text reader).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/build-fuzz.sh"
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root/build"
ctest --output-on-failure -j "$jobs" "$@"
