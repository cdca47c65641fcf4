#!/usr/bin/env bash
# Builds everything and starts the game in a window: play_ega by default,
# `scripts/play.sh cga` for play_cga. Further arguments go to the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/build.sh"
program=play_ega
if [ "${1:-}" = cga ] || [ "${1:-}" = ega ]; then program=play_$1; shift; fi
exec "$build/programs/$program" "$@"
