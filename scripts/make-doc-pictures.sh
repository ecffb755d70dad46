#!/usr/bin/env bash
# Makes docs/vexedit.png anew from the current program: builds, installs the build into a temporary prefix
# and starts the installed editor under a private Xvfb and openbox (the install test's
# editorShowsItsWindows), clicks a key so that the key inspector shows it, and keeps the picture of the
# editor's three windows. Run it after a change to what the editor shows, and commit the picture.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
artifacts=$(mktemp -d "${TMPDIR:-/tmp}/orvex-pictures.XXXXXX")
trap 'rm -rf "$artifacts"' EXIT
ORVEX_ARTIFACTS_DIR="$artifacts" "$root/tests/tools/run-isolated.sh" --wm -- \
    "$root/build/tests/TestInstalledPrograms" editorShowsItsWindows
cp "$artifacts/vexedit.png" "$root/docs/vexedit.png"
echo "docs/vexedit.png made anew"
