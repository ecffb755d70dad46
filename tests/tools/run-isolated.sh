#!/usr/bin/env bash
# run-isolated.sh [--offscreen] [--x11] [--wm] [--dbus] [--audio] -- command [args...]
#
# Runs one test with its own temporary HOME and XDG folders, and, as asked, its own D-Bus session bus,
# Xvfb and openbox. Everything started here, the test included, is ended by process id on every way
# out (the test's end, a failed start, SIGTERM, SIGINT), so no stray server outlives a test and parallel
# tests never share a display or a bus. A server that is not ready within ORVEX_READY_TIMEOUT seconds
# (default 60: a loaded two-core machine can be slow to start them) fails the run with a message naming it.
# --audio starts a PulseAudio server of the test's own with one null sink "orvex_null" (PULSE_SERVER
# points at it; its monitor source "orvex_null.monitor" records what was played); a speech-dispatcher that
# a client started on the test's runtime folder is ended by its process id at the end.
set -u
offscreen=0 x11=0 wm=0 dbus=0 audio=0
while [ $# -gt 0 ]; do
    case "$1" in
    --offscreen) offscreen=1 ;;
    --x11) x11=1 ;;
    --wm) x11=1; wm=1 ;;
    --dbus) dbus=1 ;;
    --audio) audio=1 ;;
    --) shift; break ;;
    *) echo "run-isolated: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
[ $# -gt 0 ] || { echo "run-isolated: no command" >&2; exit 2; }
ready_timeout=${ORVEX_READY_TIMEOUT:-60}

# An X11 test always gets a private bus: Qt on xcb otherwise starts a stray session bus of its own.
if [ "$x11" = 1 ]; then dbus=1; fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/orvex-test.XXXXXX")
pids=()

# True once the child has exited (a zombie until it is waited for, or gone).
ended() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    [ "${stat%% *}" = Z ]
}

# Ends one child: SIGTERM, then SIGKILL if it is still there after a few seconds.
stop() {
    kill "$1" 2>/dev/null
    for _ in $(seq 1 50); do
        ended "$1" && break
        sleep 0.1
    done
    ended "$1" || kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

cleanup() {
    trap '' TERM INT
    # speech-dispatcher and its voice modules are started by a client (the speech voice), not by us,
    # and keep no pid file: their process ids are the ones whose environment names our runtime folder.
    if [ "$audio" = 1 ]; then
        local proc pid
        for proc in /proc/[0-9]*; do
            pid=${proc#/proc/}
            case "$(cat "$proc/comm" 2>/dev/null)" in
            speech-dispatch* | sd_*) ;;
            *) continue ;;
            esac
            tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$tmp/runtime" &&
                kill "$pid" 2>/dev/null
        done
    fi
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        stop "${pids[$i]}"
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# fail <what> <log>: the server did not come up; says so with its log and ends the run.
fail() {
    echo "run-isolated: $1" >&2
    [ -s "$2" ] && sed 's/^/    /' "$2" >&2
    exit 2
}

# wait_ready <pid> <check...>: true once the check succeeds, false when the process has ended or the
# time is up first.
wait_ready() {
    local pid=$1 deadline=$((SECONDS + ready_timeout))
    shift
    while [ "$SECONDS" -lt "$deadline" ]; do
        "$@" && return 0
        ended "$pid" && return 1
        sleep 0.05
    done
    "$@"
}

# Starts a server in the background and remembers its process id in pids.
start() {
    "$@" &
    pids+=($!)
}

# Set before the bus starts: the bus looks for activation files under $XDG_DATA_HOME/dbus-1/services and
# hands its own environment to the programs it starts. The display is not known to it yet; a test that
# has the bus start a program tells it with dbus-update-activation-environment once Xvfb is up.
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
export XDG_CONFIG_DIRS="$tmp/sysconfig" XDG_RUNTIME_DIR="$tmp/runtime" ORVEX_TEST_TMP="$tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_DIRS" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID DBUS_STARTER_ADDRESS DBUS_STARTER_BUS_TYPE

if [ "$dbus" = 1 ]; then
    command -v dbus-daemon >/dev/null || { echo "run-isolated: dbus-daemon is not installed" >&2; exit 2; }
    start dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$tmp/bus" >"$tmp/dbus.log" 2>&1
    wait_ready "${pids[-1]}" test -s "$tmp/bus" ||
        fail "the D-Bus session bus did not start within ${ready_timeout} s" "$tmp/dbus.log"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$tmp/bus")
    export DBUS_SESSION_BUS_ADDRESS
fi

if [ "$audio" = 1 ]; then
    command -v pulseaudio >/dev/null || { echo "run-isolated: pulseaudio is not installed" >&2; exit 2; }
    # No configuration files, no session bus, no shared memory: only the socket and the null sink.
    start pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
        --log-target=stderr -L "module-native-protocol-unix socket=$tmp/pulse-native auth-anonymous=1" \
        -L "module-null-sink sink_name=orvex_null" >"$tmp/pulseaudio.log" 2>&1
    wait_ready "${pids[-1]}" test -S "$tmp/pulse-native" ||
        fail "PulseAudio did not start within ${ready_timeout} s" "$tmp/pulseaudio.log"
    export PULSE_SERVER="unix:$tmp/pulse-native"
fi

if [ "$x11" = 1 ]; then
    command -v Xvfb >/dev/null || { echo "run-isolated: Xvfb is not installed" >&2; exit 2; }
    start Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset +extension XTEST +extension RANDR \
        3>"$tmp/display" >"$tmp/xvfb.log" 2>&1
    wait_ready "${pids[-1]}" test -s "$tmp/display" ||
        fail "Xvfb did not start within ${ready_timeout} s" "$tmp/xvfb.log"
    export DISPLAY=":$(head -n1 "$tmp/display")"
    export QT_QPA_PLATFORM=xcb
    if [ "$wm" = 1 ]; then
        for tool in openbox xprop; do
            command -v "$tool" >/dev/null || { echo "run-isolated: $tool is not installed" >&2; exit 2; }
        done
        start openbox --sm-disable >"$tmp/openbox.log" 2>&1
        # openbox is ready once it has set the EWMH check window on the root.
        wm_ready() {
            timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
        }
        wait_ready "${pids[-1]}" wm_ready || {
            ended "${pids[-1]}" && fail "openbox ended before it was ready" "$tmp/openbox.log"
            fail "openbox did not become ready (no _NET_SUPPORTING_WM_CHECK) within ${ready_timeout} s" \
                "$tmp/openbox.log"
        }
    fi
else
    export QT_QPA_PLATFORM=offscreen
    unset DISPLAY
fi

# The test runs in the background so that a SIGTERM or SIGINT reaches the traps at once and the test
# is ended with the servers, not left running on a display that is gone. A background command would
# ignore SIGINT and SIGQUIT; the test gets them back as a foreground one has them.
start env --default-signal=INT,QUIT "$@"
wait "${pids[-1]}"
status=$?
unset 'pids[-1]'
exit "$status"
