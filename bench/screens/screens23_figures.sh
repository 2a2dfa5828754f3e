#!/usr/bin/env bash
# Figures of drawing screens 2 and 3 under Xvfb, and their screenshots.
# Usage: bench/screens/screens23_figures.sh [figures|shots] [display]
set -euo pipefail
cd "$(dirname "$0")/../.."
what="${1:-figures}"
display="${2:-:65}"
cmake -S . -B build -DPOMU_BUILD_BENCH=ON >/dev/null # scripts/test builds without them
ninja -C build -j2 screens23_figures >/dev/null
program=build/bench/screens23_figures

. bench/xvfb_display.sh

if [ "$what" = shots ]; then
  mkdir -p docs/screenshots
  for size in 1024x768 1920x1080; do
    start_display "${size%x*}" "${size#*x}"
    for shot in "2 idle" "2 reach" "2 result" "3 idle" "3 result"; do
      set -- $shot
      DISPLAY="$display" "$program" demo "$1" "$2" 2>/dev/null &
      demo=$!
      sleep 5
      name="pomu_m$1_$2"
      [ "$1" = 3 ] && [ "$2" = result ] && name=pomu_m3_revealed
      DISPLAY="$display" import -window root "docs/screenshots/${name}_${size}.png"
      kill "$demo"; wait "$demo" 2>/dev/null || true
    done
  done
  exit 0
fi

for size in 1920x1080 3840x2160; do
  start_display "${size%x*}" "${size#*x}"
  for screen in 2 3; do DISPLAY="$display" "$program" open "$screen" 2>/dev/null; done
done
start_display 1024 768
for mode in timing idle memory; do DISPLAY="$display" "$program" "$mode" 2>/dev/null; done
