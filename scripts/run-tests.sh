#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite (unit, GUI under Xvfb,
# D-Bus, end-to-end, and a bounded fuzz run of the layout text reader).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Everything (programs, tests, benchmarks) in the build type the run command builds too: Release
# unless ORVEX_BUILD_TYPE says otherwise.
"$root/scripts/build.sh"
"$root/scripts/build-fuzz.sh"
jobs=$(nproc 2>/dev/null || echo 2)
# Renderings of the panels and windows that the screenshot tests take, kept for a person to look at.
export ORVEX_ARTIFACTS_DIR="$root/build/artifacts"
mkdir -p "$ORVEX_ARTIFACTS_DIR"
cd "$root/build"
ctest --output-on-failure -j "$jobs" "$@"
