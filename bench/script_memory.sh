#!/usr/bin/env bash
# The memory a headless run takes to hold its script: the largest script of
# the shortest commands (64 MiB of "down A" lines), a `type` of six million
# characters (nearly a week of typing) and the same in lines of 100. Each
# run ends at once (an empty data folder stops the game at its start), so
# what is measured is the script's reading and keeping; prints the most
# resident memory of each (GNU time's figure) beside the script's size.
#
#   bench/script_memory.sh [BUILD_DIR]     (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"
python3 - "$work" <<'PY'
import sys
w = sys.argv[1]
open(w + '/down.txt', 'w').write('down A\n' * ((64 << 20) // 7))
open(w + '/type.txt', 'w').write('type ' + 'a' * 6000000 + '\n')
open(w + '/type_lines.txt', 'w').write(('type ' + 'a' * 95 + '\n') * 60000)
open(w + '/tiny.txt', 'w').write('wait 1\n')
PY
printf '%-16s %12s %14s\n' script bytes max_rss_kib
for s in tiny down type type_lines; do
    rss=$(/usr/bin/time -f '%M' "$build/programs/play_cga" --headless "$work/$s.txt" --data "$work/empty" \
          2>&1 >/dev/null | tail -1 || true)
    printf '%-16s %12s %14s\n' "$s" "$(stat -c %s "$work/$s.txt")" "$rss"
done
