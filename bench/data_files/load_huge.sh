#!/bin/bash
# usage: load_huge.sh LOADER KANKYOU.REC|KAKURITU.REC SIZE_BYTES
# A file of SIZE bytes (sparse, "1" then zeros) in a fresh folder, loaded once by
# LOADER (load_huge built as its source says); prints time, peak memory and what was kept.
loader=$1; f=$2; size=$3
d=$(mktemp -d)
printf '1\r\n' > "$d/$f"; truncate -s "$size" "$d/$f"
which=env; [ "$f" = KAKURITU.REC ] && which=prob
/usr/bin/time -o "$d.time" -f "peak_rss_kB=%M wall_s=%e" "$loader" "$d" $which 2>/dev/null
cat "$d.time"; rm -f "$d.time"
ls -l "$d" | grep damaged
rm -rf "$d"
