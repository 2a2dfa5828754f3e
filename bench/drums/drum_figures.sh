#!/usr/bin/env bash
# Figures of drawing screens 5, 6 and 7 under Xvfb, and their screenshots.
# Usage: bench/drums/drum_figures.sh [figures|strip|spin|shots] [display] [rounds]
#   spin     screens 5, 6 and 7 spinning over strip files against two prepared
#            pictures, at 1920 x 1080 and 3840 x 2160, in interleaved rounds
#            (SIZES="3840x2160" for one size, SCREENS="7" for one screen)
#   figures  every figure, with the load average before and after
#   strip    only the spin over a strip file at 1920 x 1080 and 3840 x 2160
set -euo pipefail
cd "$(dirname "$0")/../.."
what="${1:-figures}"
display="${2:-:63}"
cmake -S . -B build -DPOMU_BUILD_BENCH=ON >/dev/null # scripts/test builds without them
ninja -C build -j2 drum_figures >/dev/null
program=build/bench/drum_figures

. bench/xvfb_display.sh

if [ "$what" = shots ]; then
  mkdir -p docs/screenshots
  for size in 1024x768 1920x1080; do
    start_display "${size%x*}" "${size#*x}"
    for shot in "5 spin" "5 swing" "5 result" "6 spin" "6 three" "6 result" "7 spin" "7 two" \
                "7 result"; do
      set -- $shot
      DISPLAY="$display" "$program" demo "$1" "$2" 2>/dev/null &
      demo=$!
      sleep 5
      DISPLAY="$display" import -window root "docs/screenshots/pomu_m$1_$2_${size}.png"
      kill "$demo"; wait "$demo" 2>/dev/null || true
    done
  done
  exit 0
fi

if [ "$what" = spin ]; then
  rounds="${3:-5}"
  for size in ${SIZES:-1920x1080 3840x2160}; do
    start_display "${size%x*}" "${size#*x}"
    for screen in ${SCREENS:-5 6 7}; do
      DISPLAY="$display" XVFB_PID="$xvfb" "$program" spin "$screen" "$rounds" 2>/dev/null
    done
  done
  exit 0
fi

echo "load before: $(uptime)"
for size in 1920x1080 3840x2160; do
  start_display "${size%x*}" "${size#*x}"
  [ "$what" = strip ] || DISPLAY="$display" "$program" frame 2>/dev/null
  DISPLAY="$display" "$program" strip 2>/dev/null
done
if [ "$what" = strip ]; then echo "load after: $(uptime)"; exit 0; fi
DISPLAY="$display" "$program" memory7 2>/dev/null
start_display 1024 768
for speed in 0 9 19 50; do DISPLAY="$display" "$program" steps "$speed" 2>/dev/null; done
DISPLAY="$display" "$program" memory 2>/dev/null
echo "load after: $(uptime)"
