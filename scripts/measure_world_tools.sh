#!/usr/bin/env bash
# Times the world tools over every generated world, with one worker process
# and with every core, and checks that both give the same output byte for
# byte. The best of RUNS runs (default 3) of each; BUILD_DIR as build.sh.
#
#   scripts/measure_world_tools.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
runs=${RUNS:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# best_time OUTPUT COMMAND...: the shortest wall time of the runs in
# seconds; the output of the last run goes to OUTPUT.
best_time() {
    local out=$1 best=0 start t
    shift
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        "$@" >"$out"
        t=$(($(date +%s%N) - start))
        if ((best == 0 || t < best)); then best=$t; fi
    done
    printf '%d.%02d' $((best / 1000000000)) $((best / 10000000 % 100))
}

measure() {
    local name=$1
    shift
    local one every
    one=$(best_time "$scratch/one" "$@" --jobs 1)
    every=$(best_time "$scratch/every" "$@")
    local same="same output"
    cmp -s "$scratch/one" "$scratch/every" || same="OUTPUT DIFFERS"
    printf '%-44s --jobs 1: %6s s   every core (%s): %6s s   %s\n' "$name" "$one" "$(nproc)" "$every" "$same"
    [[ $same == "same output" ]]
}

status=0
measure "world_info --table 101 9999 --ticks 3000" \
    "$build/tools/world_info/world_info" --table 101 9999 --ticks 3000 || status=1
measure "check_worlds DATA 101 9999" \
    "$build/tools/worlds/check_worlds" "$build/data" 101 9999 || status=1
exit $status
