#!/usr/bin/env bash
# run-isolated.sh [--offscreen] [--x11] [--wm] [--dbus] [--audio] [--screen WxH] [--time-limit s] -- command [args...]
#
# Runs one test apart from the desktop it was started from. Before anything starts, every variable that
# leads to the caller's session is removed (display, bus, audio server, accessibility bus, session
# manager, agents, input methods, desktop and Qt settings), and HOME, the XDG folders and TMPDIR are
# pointed into a temporary folder of the run's own. As asked, the run gets its own D-Bus session bus, Xvfb,
# openbox and PulseAudio server; once they are up, the bus is told the run's display (and audio server)
# for the programs it starts, as a desktop session tells its bus. A server that is not ready within
# ORVEX_READY_TIMEOUT seconds (default 60: a loaded two-core machine can be slow to start them) fails
# the run with a message naming it.
#
# The script is the child subreaper of everything the run starts: a program that leaves its parent
# (one the bus started, a daemon that forks itself away) is handed to this script, not to init. On every
# way out (the test's end, a failed start, SIGTERM, SIGINT) the test is ended first, then every other
# process below this script, then the servers, and the temporary folder is removed; nothing the run
# started outlives it, and nothing outside it is touched.
# --screen gives the run's Xvfb a screen of that size (1280x1024 by default): a test of how the programs
# fit a small screen.
# With --time-limit the run ends the test itself after that many seconds, as on SIGTERM: ctest kills a
# test at its TIMEOUT with SIGKILL, which leaves no moment to remove the temporary folder.
# --audio starts a PulseAudio server of the test's own with one null sink "orvex_null" (PULSE_SERVER
# points at it; its monitor source "orvex_null.monitor" records what was played).
set -u

# Made the subreaper before anything else: prctl(PR_SET_CHILD_SUBREAPER) (36) through Perl's syscall (no
# compiled helper needed), kept across the exec back into this script under the same process id. A
# run inside a run (the harness's own test) has another process id and becomes a subreaper too.
if [ "${ORVEX_ISOLATED_REAPER:-}" != "$$" ]; then
    export ORVEX_ISOLATED_REAPER=$$
    exec perl -e 'require "syscall.ph";
        syscall(SYS_prctl(), 36, 1, 0, 0, 0) == 0 or die "run-isolated: cannot become the run'"'"'s subreaper: $!\n";
        exec { $ARGV[0] } @ARGV or die "run-isolated: $ARGV[0]: $!\n";' bash "$0" "$@"
fi
unset ORVEX_ISOLATED_REAPER

# Nothing of the caller's session reaches the run: its display and X authority, Wayland, its session
# bus, audio server, accessibility bus, session manager and agents, its input method (a Qt input
# method plug-in talks to the caller's daemon), its desktop (Qt picks its platform theme and so fonts
# and styles from it) and its Qt scaling and style settings. Qt's logging switches stay.
for name in $(compgen -e); do
    case "$name" in
    DISPLAY | XAUTHORITY | XAUTHLOCALHOSTNAME | ICEAUTHORITY | WINDOWID | WINDOWPATH | WAYLAND_* | \
        DBUS_* | PULSE_* | PIPEWIRE_* | AT_SPI_* | NO_AT_BRIDGE | GNOME_ACCESSIBILITY | ACCESSIBILITY_ENABLED | \
        XDG_* | SESSION_MANAGER | DESKTOP_SESSION | DESKTOP_STARTUP_ID | GDMSESSION | GNOME_* | KDE_* | MATE_* | \
        SSH_AUTH_SOCK | SSH_AGENT_PID | GPG_AGENT_INFO | NOTIFY_SOCKET | \
        XMODIFIERS | GTK_IM_MODULE | GTK_MODULES | CLUTTER_IM_MODULE | SDL_IM_MODULE | IBUS_* | FCITX_* | LANGUAGE)
        unset "$name" ;;
    QT_LOGGING_RULES | QT_MESSAGE_PATTERN | QT_DEBUG_PLUGINS | QT_FATAL_WARNINGS | QT_FORCE_STDERR_LOGGING) ;;
    QT_*) unset "$name" ;;
    esac
done

offscreen=0 x11=0 wm=0 dbus=0 audio=0 time_limit= screen=1280x1024
while [ $# -gt 0 ]; do
    case "$1" in
    --time-limit) time_limit=${2:-}; shift ;;
    --screen) screen=${2:-}; shift ;;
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
case "$time_limit" in
*[!0-9]*) echo "run-isolated: --time-limit takes whole seconds, not \"$time_limit\"" >&2; exit 2 ;;
esac
[[ "$screen" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] ||
    { echo "run-isolated: --screen takes a width and a height such as 800x600, not \"$screen\"" >&2; exit 2; }
ready_timeout=${ORVEX_READY_TIMEOUT:-60}

# An X11 test always gets a private bus: Qt on xcb otherwise starts a stray session bus of its own.
if [ "$x11" = 1 ]; then dbus=1; fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/orvex-test.XXXXXX")
# The servers, in the order they were started; the test.
pids=()
test_pid=

# True once the process has ended (a zombie until it is waited for, or gone).
ended() {
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 0
    stat=${stat##*) }
    [ "${stat%% *}" = Z ]
}

# wait_for_end <seconds> <pid...>: true once all of them have ended, false when the time is up first.
wait_for_end() {
    local tries=$(($1 * 10)) pid
    shift
    while [ "$tries" -gt 0 ]; do
        for pid in "$@"; do
            if ! ended "$pid"; then
                sleep 0.1
                tries=$((tries - 1))
                continue 2
            fi
        done
        return 0
    done
    return 1
}

# Ends one process: SIGTERM, then SIGKILL if it is still there after a few seconds.
stop() {
    kill "$1" 2>/dev/null
    wait_for_end 5 "$1" || kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# Sets `below` to the living processes under this script (children, theirs, and the ones handed to it as
# their subreaper), leaving out the servers. Read from /proc without a subshell, which would be one of
# them.
below=()
find_below() {
    local -A children=()
    local stat_file line rest pid ppid
    for stat_file in /proc/[0-9]*/stat; do
        { read -r line <"$stat_file"; } 2>/dev/null || continue
        pid=${line%% *}
        rest=${line##*) }
        [ "${rest%% *}" = Z ] && continue
        rest=${rest#* }
        ppid=${rest%% *}
        children[$ppid]+=" $pid"
    done
    below=()
    local queue=("$$") next server
    while [ ${#queue[@]} -gt 0 ]; do
        next=${queue[0]}
        queue=("${queue[@]:1}")
        for pid in ${children[$next]:-}; do
            queue+=("$pid")
            for server in "${pids[@]}"; do
                [ "$pid" = "$server" ] && continue 2
            done
            below+=("$pid")
        done
    done
}

# Ends every process under this script but the servers: SIGTERM, then SIGKILL for those still there
# after a few seconds, again until none is left (an ending program may start another).
stop_below() {
    local round
    for round in 1 2 3 4 5; do
        find_below
        [ ${#below[@]} -gt 0 ] || return 0
        kill "${below[@]}" 2>/dev/null
        wait_for_end 5 "${below[@]}" || kill -KILL "${below[@]}" 2>/dev/null
    done
}

cleanup() {
    trap '' TERM INT
    # The test first, then what it and the bus started while the display and the bus are still there (a
    # keyboard ends as it would in a session), then the servers, last started first, then anything their
    # ending left.
    [ -n "$test_pid" ] && stop "$test_pid"
    stop_below
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        stop "${pids[$i]}"
    done
    pids=()
    stop_below
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

if [ -n "$time_limit" ]; then
    (
        sleep "$time_limit"
        echo "run-isolated: the test did not end within ${time_limit} s; ending it" >&2
        kill -TERM $$
    ) &
fi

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
# hands its own environment to the programs it starts.
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
export XDG_STATE_HOME="$tmp/state" XDG_CONFIG_DIRS="$tmp/sysconfig" XDG_RUNTIME_DIR="$tmp/runtime"
# Temporary files too, so that whatever the test and its programs leave there goes with the folder.
export ORVEX_TEST_TMP="$tmp" TMPDIR="$tmp/tmp"
mkdir -p "$TMPDIR" "$HOME" "$XDG_CONFIG_HOME/pulse" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" \
    "$XDG_CONFIG_DIRS" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# A program that finds no audio server would have PulseAudio start one of its own, playing on the
# machine's sound card: the run has a server only when it asks for one (--audio).
echo "autospawn = no" >"$XDG_CONFIG_HOME/pulse/client.conf"
export LC_ALL=C.UTF-8 LANG=C.UTF-8

if [ "$dbus" = 1 ]; then
    for tool in dbus-daemon dbus-update-activation-environment; do
        command -v "$tool" >/dev/null || { echo "run-isolated: $tool is not installed" >&2; exit 2; }
    done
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
    start Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset +extension XTEST +extension RANDR \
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
fi

# The bus was started before the display and the audio server were known: it is told them as a desktop
# session tells its bus, so that the programs it starts (a keyboard a client calls for) come up on the
# run's display, and no test has to remember it.
if [ "$dbus" = 1 ]; then
    activation=(QT_QPA_PLATFORM)
    [ "$x11" = 1 ] && activation+=(DISPLAY)
    [ "$audio" = 1 ] && activation+=(PULSE_SERVER)
    dbus-update-activation-environment "${activation[@]}" >"$tmp/activation.log" 2>&1 ||
        fail "the session bus did not take the run's display and settings" "$tmp/activation.log"
fi

# The test runs in the background so that a SIGTERM or SIGINT reaches the traps at once and the test
# is ended with the servers, not left running on a display that is gone. A background command would
# ignore SIGINT and SIGQUIT; the test gets them back as a foreground one has them.
env --default-signal=INT,QUIT "$@" &
test_pid=$!
wait "$test_pid"
status=$?
test_pid=
exit "$status"
