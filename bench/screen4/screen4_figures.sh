#!/usr/bin/env bash
# Figures of drawing screen 4 under Xvfb, and its screenshots.
# Usage: bench/screen4/screen4_figures.sh [figures|shots] [display]
set -euo pipefail
cd "$(dirname "$0")/../.."
what="${1:-figures}"
display="${2:-:62}"
cmake -S . -B build -DPOMU_BUILD_BENCH=ON >/dev/null # scripts/test builds without them
ninja -C build -j2 screen4_figures pomu_assets >/dev/null
program=build/bench/screen4_figures

. bench/xvfb_display.sh

if [ "$what" = shots ]; then
  mkdir -p docs/screenshots
  for size in 1024x768 1920x1080; do
    start_display "${size%x*}" "${size#*x}"
    for scene in spin text; do
      DISPLAY="$display" "$program" demo "$scene" 2>/dev/null &
      demo=$!
      sleep 6
      DISPLAY="$display" import -window root "docs/screenshots/pomu_m4_${scene}_${size}.png"
      kill "$demo"; wait "$demo" 2>/dev/null || true
    done
  done
  exit 0
fi

for size in 1024x768 1920x1080 3840x2160; do
  start_display "${size%x*}" "${size#*x}"
  for mode in paint open "memory plain" "memory screen"; do
    DISPLAY="$display" "$program" $mode 2>/dev/null
  done
done
