#!/usr/bin/env bash
# Configures and builds Orvex into build/ (programs in build/bin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$root/build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$root/build" "${generator[@]}" -DCMAKE_BUILD_TYPE="${ORVEX_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$root/build" -j "$jobs"
