#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Orvex need.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config git
    # the generators' checks (python3); the test harness becomes its run's subreaper through perl
    python3 perl
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libx11-dev libxtst-dev libxi-dev
    # the X event structures (xcb/xcb.h) the window placement reads from Qt's event stream, and the
    # keyboard's own connection that hears of the desktop's changes
    libxcb1-dev
    xvfb xauth x11-utils x11-xkb-utils xkb-data openbox dbus dbus-bin
    # the window managers besides openbox that TestVexpadStartPageFocus starts in its place
    metacity xfwm4 icewm fluxbox
    fonts-dejavu-core
    clang libclang-rt-14-dev
    # the format check of the tests (the Debian 12 version: another formats some lines otherwise)
    clang-format
    libxkbcommon-dev at-spi2-core
    # the automation tests read properties through a GDBus proxy, as GLib programs do
    libglib2.0-dev
    qt6-translations-l10n
    # click sound and speech; qt6-declarative-dev only so that CMake finds the TextToSpeech module
    qt6-multimedia-dev qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin
    speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
    # the sound and speech tests: their own PulseAudio server, recorded with parec
    pulseaudio pulseaudio-utils
    # the install test checks the menu entries
    desktop-file-utils
    # programs the end-to-end tests type into besides their Qt target: a Tk one and xterm
    tk xterm
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi
sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
