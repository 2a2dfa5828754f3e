# Sourced by the figure scripts: an Xvfb display of a chosen size on $display,
# stopped again when the script ends.
xvfb=
start_display() {  # width height
  stop_display
  Xvfb "$display" -screen 0 "${1}x${2}x24" >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
}
stop_display() {
  if [ -n "$xvfb" ]; then kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; xvfb=; fi
}
trap stop_display EXIT
