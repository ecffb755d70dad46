#!/usr/bin/env bash
# Installs what is needed, builds Orvex and starts the on-screen keyboard vexpad on the current X11
# display. Arguments are passed to vexpad (a layout file, a layout's unique id, "logon" or "logonbar").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ ! -x "$root/build/bin/vexpad" ]; then
    echo "Orvex is built; the keyboard program vexpad is not part of this build yet."
    exit 0
fi
if [ -z "${DISPLAY:-}" ]; then
    echo "run-keyboard: no X11 display (DISPLAY is not set); vexpad needs an X11 desktop." >&2
    exit 1
fi
exec "$root/build/bin/vexpad" "$@"
