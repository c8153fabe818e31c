#!/usr/bin/env bash
# Draws the program's application icon with ImageMagick at the sizes a Linux
# desktop looks for (hicolor theme): a sea-blue disc with a tide line and two
# waves. Run it from anywhere; it writes next to itself into desktop/.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p desktop

draw_icon() {
  local size=$1 out=$2
  # Drawn at 128x128 and scaled, so every size shows the same picture.
  convert -size 128x128 xc:none \
    -fill '#0b1d3a' -draw 'circle 64,64 64,4' \
    -fill '#1f6f8b' -draw 'circle 64,64 64,12' \
    -stroke '#f4d35e' -strokewidth 8 -draw 'line 22,50 106,50' \
    -stroke none -fill '#2a9d8f' \
    -draw 'path "M 14,78 Q 39,62 64,78 T 114,78 L 114,92 Q 89,76 64,92 T 14,92 Z"' \
    -fill '#e9f5f9' \
    -draw 'path "M 20,98 Q 42,86 64,98 T 108,98 L 104,108 Q 84,98 64,108 T 24,108 Z"' \
    -resize "${size}x${size}" -strip "PNG32:$out"
}

for size in 16 32 48 128; do
  draw_icon "$size" "desktop/tidemark-${size}.png"
done
