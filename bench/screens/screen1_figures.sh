#!/usr/bin/env bash
# Measures drawing screen 1 under Xvfb at 1024 x 768: timer steadiness, idle
# processor use and memory over 1,000 draws. Usage: bench/screens/screen1_figures.sh [display]
set -euo pipefail
cd "$(dirname "$0")/../.."
display="${1:-:15}"
cmake -S . -B build -DPOMU_BUILD_BENCH=ON >/dev/null # scripts/test builds without them
ninja -C build -j2 screen1_figures >/dev/null
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
sleep 1
for mode in timing idle memory memory-real; do
  DISPLAY="$display" build/bench/screen1_figures "$mode" 2>/dev/null
done
