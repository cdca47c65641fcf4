#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when
# any is missing; with "web", also those of the page and its browser tests
# (emscripten, Chromium, terser, node and npm); with "package", those that
# make and check the Debian package. Run as root (or with sudo available).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev
          libbenchmark-dev libsdl2-dev libpng-dev zlib1g-dev xvfb xauth xdotool librsvg2-bin
          scdoc man-db)
if [ "${1:-}" = package ]; then
  # scripts/package.sh and its test: the package's tools and checkers.
  packages+=(dpkg-dev fakeroot file lintian desktop-file-utils appstream man-db)
fi
if [ "${1:-}" = web ]; then
  packages+=(emscripten chromium node-terser)
  # Any node and npm will do (a machine may have its own, not Debian's).
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
