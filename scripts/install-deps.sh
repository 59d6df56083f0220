#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
# scripts/install-deps.sh [PACKAGE...]   (with names: only those)
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libfreetype-dev libpng-dev libx11-dev libxext-dev libxrandr-dev libxi-dev libxtst-dev fonts-liberation2
  libatk1.0-dev libatk-bridge2.0-dev libdbus-1-dev at-spi2-core python3-pyatspi dbus dbus-x11
  python3-fonttools
  libgtest-dev libbenchmark-dev
  xvfb xauth openbox bspwm xdotool wmctrl x11-utils x11-xserver-utils imagemagick strace desktop-file-utils
  # sway and grim: the Wayland-only end-to-end test; SDL's Wayland driver draws through Mesa's EGL
  sway grim libegl-mesa0 libgl1-mesa-dri
  # tesseract: the masses read from the window at 200 %
  tesseract-ocr
  valgrind
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libao4
  clang libclang-rt-14-dev
  dpkg-dev debhelper librsvg2-bin lintian appstream man-db
)
[ $# -eq 0 ] || packages=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
