#!/usr/bin/env bash
# Start-up time of the program (process start to main window shown) against a
# minimal Qt window started the same way, and processor use while the main
# window sits idle. Runs on its own Xvfb display.
#   bench/startup_bench.sh [build-folder] [display-number] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
display=:${2:-99}
runs=${3:-15}
idle_seconds=30

# scripts/test builds without the benchmarks.
cmake -S . -B "$build" -DPOMU_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target minimal_window pomurika >/dev/null

program_folder=$(mktemp -d)
cp -r "$build/bin/." "$program_folder/"
rm -f "$program_folder"/*.REC "$program_folder"/pomulog.dat "$program_folder"/pomurika.lock
minimal="$build/bench/minimal_window"

xvfb_log=$(mktemp)
# The starts' own marks of where their time goes (POMU_STARTUP_MARKS), one
# file per start: "launch <ns>", then "startup <us> <what>" lines.
marks_folder=$(mktemp -d)
# -noreset: the server would otherwise reset whenever its last client
# leaves, and the next start would find no display.
Xvfb "$display" -noreset -screen 0 1024x768x24 >"$xvfb_log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$program_folder" "$xvfb_log" "$marks_folder"
}
trap cleanup EXIT
for _ in $(seq 1 50); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done
kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb $display did not start:" >&2; cat "$xvfb_log" >&2; exit 1; }

now_ns() { date +%s%N; }

# Waits until a window with exactly this title is mapped; prints the time.
wait_for_window() {
  local title=$1 pid=$2
  while ! xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do
    sleep 0.005
    kill -0 "$pid" 2>/dev/null || { echo "process $pid ended before its window" >&2; exit 1; }
  done
  now_ns
}

# First start: answer the factory-setting messages so that the data files
# exist; every measured start then opens the main window directly.
"$program_folder/pomurika" &
first=$!
for _ in $(seq 1 40); do
  [ -f "$program_folder/KAKURITU.REC" ] && xdotool search --onlyvisible --name '^ぽむりか４$' >/dev/null 2>&1 && break
  xdotool key Return >/dev/null 2>&1 || true
  sleep 0.3
done
kill "$first" 2>/dev/null || true
wait "$first" 2>/dev/null || true
rm -f "$program_folder/pomurika.lock"
if [ ! -f "$program_folder/KANKYOU.REC" ] || [ ! -f "$program_folder/KAKURITU.REC" ]; then
  echo "the first start did not leave the data files; nothing measured" >&2
  exit 1
fi

# One start: milliseconds from launch to the window being shown. With a
# marks file, the program writes its marks there.
time_start() {
  local title=$1 marks=$2; shift 2
  local start end pid
  start=$(now_ns)
  if [ -n "$marks" ]; then
    echo "launch $start" >"$marks"
    POMU_STARTUP_MARKS=1 "$@" 2>>"$marks" &
  else
    "$@" &
  fi
  pid=$!
  end=$(wait_for_window "$title" "$pid") || exit 1
  [ -n "$marks" ] && echo "mapped $end" >>"$marks"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

program_times=()
minimal_times=()
for run in $(seq 1 "$runs"); do
  # Interleaved, so that a busy moment of the machine touches both alike.
  minimal_times+=("$(time_start 'minimal window' "$marks_folder/minimal-$run" "$minimal")") || exit 1
  program_times+=("$(time_start 'ぽむりか４' "$marks_folder/$run" "$program_folder/pomurika")") || exit 1
done
program_ms=$(printf '%s\n' "${program_times[@]}" | median)
minimal_ms=$(printf '%s\n' "${minimal_times[@]}" | median)

# Idle: both windows open side by side, processor time read from /proc.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
"$program_folder/pomurika" &
program_pid=$!
"$minimal" &
minimal_pid=$!
wait_for_window 'ぽむりか４' "$program_pid" >/dev/null
wait_for_window 'minimal window' "$minimal_pid" >/dev/null
sleep 2
p0=$(ticks "$program_pid"); m0=$(ticks "$minimal_pid")
sleep "$idle_seconds"
p1=$(ticks "$program_pid"); m1=$(ticks "$minimal_pid")
kill "$program_pid" "$minimal_pid"; wait "$program_pid" "$minimal_pid" 2>/dev/null || true
hz=$(getconf CLK_TCK)

awk -v p="$program_ms" -v m="$minimal_ms" -v runs="$runs" \
    -v pt="$((p1 - p0))" -v mt="$((m1 - m0))" -v hz="$hz" -v s="$idle_seconds" 'BEGIN {
  printf "start-up to main window, median of %d: program %.0f ms, minimal window %.0f ms, ratio %.2f\n", runs, p, m, p / m
  printf "idle over %d s: program %.3f %% of one core (%d ticks), minimal window %.3f %% (%d ticks)\n", s, 100 * pt / hz / s, pt, 100 * mt / hz / s, mt
}'
echo "program runs (ms): ${program_times[*]}"
# Each mark in milliseconds after launch, median over the starts, in order.
print_marks() {
awk -v title="$1" '
  function median(a, m,   i, j, x, s) {
    for (i = 1; i <= m; ++i) s[i] = a[i]
    for (i = 2; i <= m; ++i) { x = s[i]; j = i - 1; while (j > 0 && s[j] > x) { s[j + 1] = s[j]; --j } s[j + 1] = x }
    return (m % 2) ? s[(m + 1) / 2] : (s[m / 2] + s[m / 2 + 1]) / 2
  }
  $1 == "launch" { launch = $2 / 1000; next }
  $1 == "mapped" { what = "window mapped (seen by the bench)"; at = $2 / 1000; used = -1 }
  $1 == "startup" { what = $4; for (i = 5; i <= NF; ++i) what = what " " $i; at = $2; used = $3 }
  {
    if (!(what in n)) order[++count] = what
    k = ++n[what]; wall[what, k] = (at - launch) / 1000; cpu[what, k] = used / 1000
  }
  END {
    print title " marks (median of the starts): ms after launch, processor ms used by then"
    for (k = 1; k <= count; ++k) {
      w = order[k]; m = n[w]
      for (i = 1; i <= m; ++i) { a[i] = wall[w, i]; b[i] = cpu[w, i] }
      if (cpu[w, 1] < 0) printf "  %8.1f            %s\n", median(a, m), w
      else printf "  %8.1f  %8.1f  %s\n", median(a, m), median(b, m), w
    }
  }'
}
cat "$marks_folder"/[0-9]* | print_marks program
cat "$marks_folder"/minimal-* | print_marks "minimal window"

echo "minimal runs (ms): ${minimal_times[*]}"
