#!/usr/bin/env bash
# Builds the Debian package (installing what is missing) and leaves it alone in dist/:
# dist/tabelul-periodic_<version>_<architecture>.deb. dpkg-buildpackage writes its results next to
# the source directory, so the build runs in a scratch copy and the tree stays clean.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tests/package/check_version.sh .
scripts/install-deps.sh dpkg-dev debhelper

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/tabelul-periodic
mkdir "$src"
# The files git knows (and new ones it does not ignore): no build directories, no old results.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | tar -c --null -T - --ignore-failed-read -f - |
    tar -x -C "$src"
else
  tar -c --exclude-vcs --exclude='./build*' --exclude=./dist --exclude=./out -f - . | tar -x -C "$src"
fi

if ! (cd "$src" && dpkg-checkbuilddeps 2>/dev/null); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing the build dependencies of the package"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq "$src"
fi

# One package: no separate debug-symbol package.
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)} noautodbgsym"
(cd "$src" && dpkg-buildpackage -us -uc -b)

mkdir -p dist
rm -f dist/*.deb
mv "$work"/tabelul-periodic_*.deb dist/
echo "built $(ls dist/*.deb)"
