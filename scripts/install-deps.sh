#!/usr/bin/env bash
# Installs the Debian packages that are missing, of one of two sets:
#   scripts/install-deps.sh           what building and running the program need (scripts/run.sh)
#   scripts/install-deps.sh --tests   that and what the tests, benchmarks and measurements need
#   scripts/install-deps.sh PACKAGE...  only those
set -euo pipefail

# Building and running: the compiler and build tools, the libraries' headers (SDL's for its types:
# the program loads SDL itself, where there is no X server), the fonts built into the program.
run_packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libfreetype-dev libx11-dev libxext-dev libxrandr-dev fonts-liberation2
  libatk1.0-dev libatk-bridge2.0-dev libdbus-1-dev
  python3-fonttools
)
test_packages=(
  libgtest-dev libbenchmark-dev libpng-dev libxtst-dev
  at-spi2-core python3-pyatspi dbus dbus-x11
  xvfb xauth openbox bspwm xdotool wmctrl x11-utils x11-xserver-utils imagemagick strace desktop-file-utils
  # sway and grim: the Wayland-only end-to-end test, with a virtual pointer of ours (libwayland-dev);
  # SDL's Wayland driver draws through Mesa's EGL
  sway grim libwayland-dev libegl-mesa0 libgl1-mesa-dri
  # tesseract: the masses read from the window at 200 %
  tesseract-ocr
  valgrind
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libao4
  clang libclang-rt-14-dev
  dpkg-dev debhelper librsvg2-bin lintian appstream man-db
)

case "${1:-}" in
  "") packages=("${run_packages[@]}") ;;
  --tests) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) packages=("$@") ;;
esac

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
