#!/usr/bin/env bash
# run-fuzz.sh BUILD_DIR
#
# Bounded fuzz run of the layout text reader for the test suite. When the libFuzzer build exists
# (scripts/build-fuzz.sh puts it into BUILD_DIR/fuzz), libFuzzer runs on a copy of the seed corpus for
# ORVEX_FUZZ_SECONDS (default 20) and then once over every regression input; otherwise the replay driver
# of the normal build runs the corpus, the regressions and deterministic mutations of them.
# ORVEX_FUZZ_BINARY names another libFuzzer binary. Crash inputs are kept in BUILD_DIR/fuzz-findings.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run-fuzz.sh BUILD_DIR}" && pwd)
corpus="$here/corpus"
regressions="$here/regressions"
findings="$build/fuzz-findings"
mkdir -p "$findings"

regression_files=()
while IFS= read -r -d '' f; do
    regression_files+=("$f")
done < <(find "$regressions" -type f ! -name 'README*' -print0 | sort -z)

fuzzer="${ORVEX_FUZZ_BINARY:-$build/fuzz/bin/fuzz_layout_reader}"
if [ -x "$fuzzer" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/orvex-fuzz.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    # libFuzzer adds what it finds to the first corpus folder: never let it write into the sources.
    mkdir "$work/corpus"
    cp "$corpus"/* "$work/corpus/"
    common=(-timeout=5 -rss_limit_mb=2048 -artifact_prefix="$findings/")
    echo "run-fuzz: libFuzzer $fuzzer for ${ORVEX_FUZZ_SECONDS:-20} s"
    "$fuzzer" "${common[@]}" -max_total_time="${ORVEX_FUZZ_SECONDS:-20}" -dict="$here/layout.dict" \
        -print_final_stats=1 "$work/corpus"
    if [ ${#regression_files[@]} -gt 0 ]; then
        echo "run-fuzz: ${#regression_files[@]} regression inputs"
        "$fuzzer" "${common[@]}" "${regression_files[@]}"
    fi
else
    replay="$build/bin/fuzz_layout_reader_replay"
    [ -x "$replay" ] || { echo "run-fuzz: neither $fuzzer nor $replay is built" >&2; exit 1; }
    echo "run-fuzz: no libFuzzer build, running the replay driver"
    "$replay" --mutations "${ORVEX_FUZZ_MUTATIONS:-1000}" --crash-file "$findings/replay-crash-input" \
        "$corpus" "${regression_files[@]}"
fi
