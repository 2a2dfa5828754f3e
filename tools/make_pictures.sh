#!/usr/bin/env bash
# Draws the default pictures of the program folder with ImageMagick 6
# (`convert`) and the IPAGothic font (Debian fonts-ipafont-gothic):
#   sample1.gif .. sample7.gif  screen-3 box pictures, 320 x 320, one per kind
#   w1.gif .. w7.gif            drum faces, 320 x 320, framed so that
#                               neighbouring faces on a drum strip separate
#   go.ico, stop.ico            32 x 32 start and stop cursors, transparent
#   pomurika.ico (16/32/48), pomurika.png (256)   the program icon
#   kmenu_back.png              731 x 110 backdrop of the main window
# Usage: tools/make_pictures.sh [output folder]   (default: assets/)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../assets}"
mkdir -p "$out"
font="$(fc-match -f '%{file}' 'IPAGothic')"
case "$font" in
  *ipag.ttf | *fonts-japanese-gothic.ttf) ;;
  *) echo "IPAGothic not found (apt-get install fonts-ipafont-gothic); fc-match gave: $font" >&2; exit 1 ;;
esac
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One entry per kind: label, point size that fills about 290 px, and the
# colours (deep, light, text, outline). Kinds 1-5 are hits from the most
# precious down; 6 is the miss; 7 a participation prize.
kinds=(
  "１等|136|#b0000a|#ff5a3c|#ffe640|#3a0000"
  "２等|136|#0a3cb4|#4a9cff|#ffffff|#001040"
  "３等|136|#0a7a28|#4ed060|#ffffff|#002a0a"
  "４等|136|#c85a00|#ffa830|#ffffff|#401800"
  "５等|136|#6a1aa0|#b46ef0|#ffffff|#200038"
  "はずれ|90|#50555c|#9aa0a8|#ffffff|#15181c"
  "参加賞|90|#c0186a|#ff70b0|#ffffff|#3c0020"
)

# Big text with a thick dark outline, centred on the canvas given as $1.
# The outline is drawn first so that the fill keeps its full width.
text_on() {
  local canvas="$1" label="$2" size="$3" fill="$4" outline="$5" dest="$6" dy="${7:-0}"
  convert "$canvas" -font "$font" -pointsize "$size" -gravity center \
    -stroke "$outline" -strokewidth 14 -fill "$outline" -annotate "+0+$dy" "$label" \
    -stroke "$fill" -strokewidth 3 -fill "$fill" -annotate "+0+$dy" "$label" \
    "$dest"
}

# A five-pointed star of outer radius r centred at (cx, cy), as draw points.
star_points() {
  awk -v cx="$1" -v cy="$2" -v r="$3" 'BEGIN {
    pi = atan2(0, -1); s = "";
    for (i = 0; i < 10; i++) {
      rad = (i % 2) ? r * 0.42 : r; a = -pi / 2 + i * pi / 5;
      s = s sprintf("%.1f,%.1f ", cx + rad * cos(a), cy + rad * sin(a));
    }
    print s }'
}

to_gif() { convert "$1" +dither -colors 128 "$2"; }

# Gold stars in the four corners of a 320 x 320 picture (the grand hit), inset
# by the given margin; uses the kind's outline colour of the loop below.
corner_stars() {
  local file=$1 inset=$2 radius=$3 far=$((320 - $2))
  for corner in "$inset $inset" "$far $inset" "$inset $far" "$far $far"; do
    convert "$file" -fill '#ffe640' -stroke "$outline" -strokewidth 2 \
      -draw "polygon $(star_points $corner "$radius")" "$file"
  done
}

for i in "${!kinds[@]}"; do
  n=$((i + 1))
  IFS='|' read -r label size deep light ink outline <<<"${kinds[$i]}"

  # Screen 3: a glowing medallion on the kind's colour.
  convert -size 320x320 "radial-gradient:$light-$deep" \
    -fill none -stroke '#ffffff' -strokewidth 6 -draw 'circle 160,160 160,22' \
    -stroke "$outline" -strokewidth 2 -draw 'circle 160,160 160,16' \
    "$work/sample_base.png"
  [ "$n" -eq 1 ] && corner_stars "$work/sample_base.png" 42 30
  text_on "$work/sample_base.png" "$label" "$size" "$ink" "$outline" "$work/sample$n.png" 8
  to_gif "$work/sample$n.png" "$out/sample$n.gif"

  # Drum face: flat colour up to the edge, a dark outer frame and a white
  # inner frame, so that two faces meeting on the strip are told apart even
  # when the face is stretched to the whole screen.
  convert -size 320x320 "gradient:$light-$deep" \
    -fill none -stroke "$outline" -strokewidth 16 -draw 'rectangle 8,8 311,311' \
    -stroke '#ffffff' -strokewidth 6 -draw 'rectangle 22,22 297,297' \
    "$work/w_base.png"
  [ "$n" -eq 1 ] && corner_stars "$work/w_base.png" 58 24
  text_on "$work/w_base.png" "$label" "$size" "$ink" "$outline" "$work/w$n.png" 8
  to_gif "$work/w$n.png" "$out/w$n.gif"
done

# Cursors: a green "go" button with a play triangle, a red stop octagon with
# a white square. Both are symmetric, so the centre hot spot reads naturally.
convert -size 32x32 xc:none \
  -fill '#0a8a2a' -stroke '#ffffff' -strokewidth 2 -draw 'circle 15.5,15.5 15.5,1.5' \
  -fill '#ffffff' -stroke none -draw 'polygon 11,8 25,15.5 11,23' \
  "$work/go.png"
convert "$work/go.png" -define icon:auto-resize=32 "$out/go.ico"
convert -size 32x32 xc:none \
  -fill '#d00010' -stroke '#ffffff' -strokewidth 2 \
  -draw 'polygon 10,1.5 22,1.5 30.5,10 30.5,22 22,30.5 10,30.5 1.5,22 1.5,10' \
  -fill '#ffffff' -stroke none -draw 'rectangle 10,10 21,21' \
  "$work/stop.png"
convert "$work/stop.png" -define icon:auto-resize=32 "$out/stop.ico"

# Program icon: a red hexagonal lottery drum with a gold rim and handle, and
# the gold ball it has just dropped.
convert -size 256x256 xc:none \
  -fill '#d0101e' -stroke '#ffd23c' -strokewidth 12 \
  -draw 'polygon 112,26 184,68 184,152 112,194 40,152 40,68' \
  -stroke '#5a3a00' -strokewidth 10 -draw 'line 112,110 196,40' \
  -fill '#ffd23c' -stroke '#5a3a00' -strokewidth 6 -draw 'circle 200,36 200,18' \
  -fill '#ffd23c' -stroke '#5a3a00' -strokewidth 6 -draw 'circle 112,110 112,92' \
  -fill '#8a5a00' -stroke none -draw 'rectangle 60,194 164,214' \
  -fill '#ffd23c' -stroke '#7a4a00' -strokewidth 6 -draw 'circle 200,206 200,166' \
  -fill '#fff6c0' -stroke none -draw 'circle 188,192 188,182' \
  -define png:exclude-chunks=date,time "$out/pomurika.png"
convert "$out/pomurika.png" -depth 8 -define icon:auto-resize=48,32,16 "$out/pomurika.ico"

# Main window backdrop: light silver with a soft sheen and thin bevel lines,
# pale enough that black and teal text on it keeps its contrast.
convert -size 110x731 gradient:'#e6e8eb-#c2c5ca' -rotate -90 -flop \
  \( -size 731x110 gradient:'#ffffff-#ffffff00' -channel A -evaluate multiply 0.35 +channel \) \
  -compose over -composite \
  -fill none -stroke '#ffffff' -strokewidth 1 -draw 'line 0,0 730,0' \
  -stroke '#a0a4aa' -draw 'line 0,109 730,109' \
  -depth 8 -define png:exclude-chunks=date,time "$out/kmenu_back.png"

# A contact sheet to look at after regenerating (not shipped).
if [ -n "${POMU_CONTACT_SHEET:-}" ]; then
  montage "$out"/sample?.gif "$out"/w?.gif -tile 7x2 -geometry 160x160+4+4 -background '#333333' \
    "$POMU_CONTACT_SHEET"
fi
