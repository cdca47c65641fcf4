#!/usr/bin/env bash
# The game in a web browser page.
#   scripts/web.sh            builds the page into build-web/ and serves its
#                             site on http://localhost:8000/ (PORT overrides)
#   scripts/web.sh build      only builds it: build-web/site is the folder a
#                             static web host serves (README)
#   scripts/web.sh test       builds it and runs the browser tests (headless
#                             Chromium); skipped with a message when Chromium
#                             is missing, except in CI (CI set), where it fails
# The data files and the icons come from the native build (build/data and
# build/icons, BUILD_DIR overrides), which is made first when it is not there.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
web=${WEB_BUILD_DIR:-$here/build-web}
what=${1:-serve}
case "$what" in
  serve|build|test) ;;
  *) echo "usage: scripts/web.sh [build|test]" >&2; exit 2 ;;
esac

"$here/scripts/install-deps.sh" web
icon=$build/icons/hicolor/256x256/apps/kestralunde.png  # the page's largest icon
[ -f "$build/data/G.BIN" ] && [ -x "$build/programs/play_cga" ] && [ -f "$icon" ] ||
  BUILD_DIR="$build" "$here/scripts/build.sh"
# Debian's emscripten finds its JavaScript helpers (acorn) among Debian's
# node modules, wherever node itself came from.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$here/host/web" -B "$web" -G Ninja -DKL_DATA_FOLDER="$build/data" -DKL_ICONS="$build/icons" >/dev/null
cmake --build "$web" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))"

case "$what" in
  build) echo "The page's site: $web/site" ;;
  test)
    tests="$here/host/web/test"
    if [ ! -d "$tests/node_modules/playwright-core" ]; then
      (cd "$tests" && npm ci --no-audit --no-fund --loglevel=error)
    fi
    KL_WEB_DIR="$web" KL_BUILD_DIR="$build" node --test --test-concurrency=1 "$tests"/*.test.mjs
    ;;
  serve)
    port=${PORT:-8000}
    echo "Open http://localhost:$port/ (Ctrl+C stops the server)"
    # Each file as a static web host serves it, its .br or .gz copy when
    # the browser takes one; on the loopback only.
    exec node "$here/host/web/serve.mjs" "$web/site" "$port"
    ;;
esac
