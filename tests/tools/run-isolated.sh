#!/usr/bin/env bash
# run-isolated.sh [--offscreen] [--x11] [--wm] [--dbus] -- command [args...]
#
# Runs one test with its own temporary HOME and XDG folders, and, as asked, its own Xvfb, openbox and
# D-Bus session bus. Everything started here is ended by process id when the command ends, so no
# stray server outlives a test and parallel tests never share a display or a bus.
set -u
offscreen=0 x11=0 wm=0 dbus=0
while [ $# -gt 0 ]; do
    case "$1" in
    --offscreen) offscreen=1 ;;
    --x11) x11=1 ;;
    --wm) x11=1; wm=1 ;;
    --dbus) dbus=1 ;;
    --inner) inner=1 ;;
    --) shift; break ;;
    *) echo "run-isolated: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
[ $# -gt 0 ] || { echo "run-isolated: no command" >&2; exit 2; }

# An X11 test always gets a private bus: Qt on xcb otherwise starts a stray session bus of its own.
if [ "$x11" = 1 ]; then dbus=1; fi
if [ "$dbus" = 1 ] && [ "${inner:-0}" != 1 ]; then
    args=()
    [ "$offscreen" = 1 ] && args+=(--offscreen)
    [ "$x11" = 1 ] && args+=(--x11)
    [ "$wm" = 1 ] && args+=(--wm)
    exec dbus-run-session -- "$0" --inner "${args[@]}" -- "$@"
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/orvex-test.XXXXXX")
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[$i]}" 2>/dev/null
        wait "${pids[$i]}" 2>/dev/null
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
export XDG_CONFIG_DIRS="$tmp/sysconfig" XDG_RUNTIME_DIR="$tmp/runtime" ORVEX_TEST_TMP="$tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_DIRS" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8 LANG=C.UTF-8

if [ "$x11" = 1 ]; then
    command -v Xvfb >/dev/null || { echo "run-isolated: Xvfb is not installed" >&2; exit 2; }
    exec 3>"$tmp/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset +extension XTEST +extension RANDR \
        >"$tmp/xvfb.log" 2>&1 &
    pids+=($!)
    exec 3>&-
    for _ in $(seq 1 200); do
        [ -s "$tmp/display" ] && break
        kill -0 "${pids[0]}" 2>/dev/null || break
        sleep 0.05
    done
    [ -s "$tmp/display" ] || { echo "run-isolated: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 2; }
    export DISPLAY=":$(head -n1 "$tmp/display")"
    export QT_QPA_PLATFORM=xcb
    if [ "$wm" = 1 ]; then
        openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
        pids+=($!)
        # openbox is ready once it has set the EWMH check window on the root.
        for _ in $(seq 1 200); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.05
        done
    fi
elif [ "$offscreen" = 1 ]; then
    export QT_QPA_PLATFORM=offscreen
    unset DISPLAY
else
    export QT_QPA_PLATFORM=offscreen
    unset DISPLAY
fi

"$@"
