#!/usr/bin/env bash
# Installs every Debian package the build and the tests need.
# Safe to run twice; prints nothing when everything is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev
  libxtst-dev libx11-dev libpulse-dev
  # the X input extension's event layouts, for pointer buttons
  libxcb-xinput-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # tests: headless X server, window manager, session bus, X tools,
  # clang with its sanitizer and libFuzzer runtimes
  xvfb xauth openbox dbus x11-utils xdotool clang libclang-rt-14-dev lld
  # tests: a GLib bus client (gdbus), which shows a failed member's message
  libglib2.0-bin
  # tests: keyboard layouts (setxkbmap, xkbcomp), a private sound server
  # whose output is recorded (pulseaudio, parec), the shipped keyboard's font
  x11-xkb-utils pulseaudio pulseaudio-utils fonts-dejavu-core
  # tests: monitors side by side on one X screen (xrandr --setmonitor)
  x11-xserver-utils
  # the Tapdeck man page, made from its --help at build time
  help2man
  # tests: the installed tree's desktop entries and metainfo are validated,
  # the desktop entry launched (gio) and the bus service called (gdbus)
  desktop-file-utils appstream libglib2.0-bin
  # benchmarks: the Lua twin of the VBScript speed comparison
  lua5.4
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "bootstrap: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
