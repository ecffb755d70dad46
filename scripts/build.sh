#!/usr/bin/env bash
# build.sh [target...]: configures build/ and builds those targets into it (everything when none is
# given; programs in build/bin), in the build type ORVEX_BUILD_TYPE, Release unless set (without debug
# information a fresh build compiles and links markedly faster).
# A build/ that was configured for another build type is configured again for this one, with a line
# that says so: CMake would otherwise keep the first type without a word.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
type=${ORVEX_BUILD_TYPE:-Release}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$root/build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$root/build" "${generator[@]}" -DCMAKE_BUILD_TYPE="$type"
else
    configured=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$root/build/CMakeCache.txt")
    if [ "$configured" != "$type" ]; then
        echo "build: build/ was configured for ${configured:-no build type}; configuring it for $type" \
            "(ORVEX_BUILD_TYPE=${configured:-\"\"} keeps the first)."
        cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE="$type"
    fi
fi
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build "$root/build" -j "$jobs" "${targets[@]}"
