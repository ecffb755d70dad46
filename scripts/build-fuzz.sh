#!/usr/bin/env bash
# Builds the layout text reader's fuzz target with clang's libFuzzer into build/fuzz when clang is
# available; the test suite then runs it for a bounded time. Without clang the normal build's replay
# driver runs the same target over the seed corpus and mutations of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v clang++ >/dev/null || { echo "build-fuzz: no clang++, using the replay driver"; exit 0; }
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$root/build/fuzz/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$root/build/fuzz" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DORVEX_FUZZ_ONLY=ON >/dev/null
fi
cmake --build "$root/build/fuzz" -j "$(nproc 2>/dev/null || echo 2)"
