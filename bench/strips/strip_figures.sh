#!/bin/sh
# Drum strip figures at 1080p and 2160p with 12 kinds: build both strips
# against writing the same bytes bare, read every cell against reading the
# files through. Each figure runs in a process of its own (peak memory is
# per process), three times, in alternation with its baseline.
#   bench/strips/strip_figures.sh [build folder] [scratch folder]
set -e
build=${1:-build}
scratch=${2:-$(mktemp -d)}
# scripts/test builds without the benchmarks.
cmake -S "$(dirname "$0")/../.." -B "$build" -DPOMU_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target strip_figures >/dev/null
figures="$build/bench/strip_figures"
for size in "1920 1080" "3840 2160"; do
  "$figures" pictures "$scratch" $size 12
  for round in 1 2 3; do
    echo "$size round $round"
    "$figures" bare-write "$scratch" $size 12
    "$figures" build "$scratch" $size 12
    "$figures" bare-read "$scratch" $size 12
    "$figures" read "$scratch" $size 12
  done
  rm -f "$scratch"/*.bmp "$scratch"/bare*.bin
done
