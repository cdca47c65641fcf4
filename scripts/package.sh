#!/usr/bin/env bash
# Builds the game's packages into PACKAGE_BUILD_DIR (default: build-package):
#   kestralunde_VERSION_ARCH.deb              for Debian and Ubuntu (apt-get install ./FILE)
#   kestralunde-VERSION-Linux-ARCH.tar.gz     for other systems: unpack it anywhere
# from a build of its own, with the compiler flags Debian builds its
# packages with (dpkg-buildflags: hardening), and prints their paths.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PACKAGE_BUILD_DIR:-$here/build-package}
"$here/scripts/install-deps.sh" package

# CMake takes the flags from the environment when it first configures;
# every hardening Debian knows (also bindnow).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cd "$here"  # (the flags map the source tree's paths to relative ones)
export CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
rm -f "$build"/CMakeCache.txt
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DKL_BENCHMARKS=OFF -DKL_SANITIZE=OFF \
  ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))"
rm -f "$build"/kestralunde_*.deb "$build"/kestralunde-*.tar.gz
(cd "$build" && cpack -G "DEB;TGZ" >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
ls "$build"/kestralunde_*.deb "$build"/kestralunde-*.tar.gz
