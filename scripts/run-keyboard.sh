#!/usr/bin/env bash
# Installs what is needed, builds the programs (vexpad and vexedit with what they load: no tests,
# benchmarks or fuzz driver) in Release into build/, and starts the on-screen keyboard vexpad on the
# current X11 display. Arguments are passed to vexpad (a layout file, a layout's unique id, "logon" or
# "logonbar").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
    echo "run-keyboard: no X11 display (DISPLAY is not set); vexpad needs an X11 desktop." >&2
    exit 1
fi
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" programs
exec "$root/build/bin/vexpad" "$@"
