#!/usr/bin/env bash
# Draws the program's own artwork with ImageMagick: the splash picture, the
# banner, the seven 16x16 icons of the window's image list and the clip that
# plays beside the banner. Run it from anywhere; it writes next to itself.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p pictures icons clip

# Baseline JPEG, JFIF header, Y/Cb/Cr each sampled 1x1.
jpeg=(-strip -colorspace sRGB -type TrueColor -sampling-factor 1x1 -interlace none -quality 90)

# Splash, 473x337: a night sea with a rising tide line and the program's name.
convert -size 473x337 gradient:'#0b1d3a'-'#1f6f8b' \
  -fill '#f4d35e' -draw 'circle 420,60 420,86' \
  -fill '#2a9d8f' -draw 'polygon 0,250 80,235 160,248 240,232 320,246 400,230 473,244 473,337 0,337' \
  -fill '#264653' -draw 'polygon 0,285 90,272 180,286 270,270 360,284 473,268 473,337 0,337' \
  -stroke '#e9f5f9' -strokewidth 2 -fill none -draw 'line 30,226 443,226' \
  -stroke none -fill white -pointsize 40 -font DejaVu-Sans-Bold -annotate +30+120 'Orlin Tidemark' \
  -fill '#cfe8ef' -pointsize 16 -font DejaVu-Sans -annotate +32+152 'BSD syslog messages over UDP' \
  -fill '#cfe8ef' -pointsize 13 -annotate +32+320 'Version 2.0.0' \
  "${jpeg[@]}" pictures/splash.jpg

# Banner, 484x145: the window shows its middle band of 61 pixels, so the
# name sits in rows 42..102.
convert -size 484x145 gradient:'#1f6f8b'-'#0b1d3a' -rotate 0 \
  -fill '#2a9d8f' -draw 'polygon 0,118 120,108 240,120 360,106 484,116 484,145 0,145' \
  -fill white -pointsize 28 -font DejaVu-Sans-Bold -annotate +18+82 'Orlin Tidemark' \
  -fill '#cfe8ef' -pointsize 12 -font DejaVu-Sans -annotate +22+98 'syslog sender  v2.0.0' \
  "${jpeg[@]}" pictures/banner.jpg

# Image list, 16x16 with transparency, in the order of their roles.
icon() { convert -size 16x16 xc:none "$@"; }
icon -fill '#3b82c4' -stroke '#1d4f7a' -draw 'circle 7.5,7.5 7.5,1' \
  -fill none -stroke '#d7ecff' -draw 'ellipse 7.5,7.5 3,6.5 0,360' -draw 'line 1.5,7.5 13.5,7.5' \
  -draw 'line 2.5,4.5 12.5,4.5' -draw 'line 2.5,10.5 12.5,10.5' icons/0-globe.png
icon -fill '#8b5a2b' -stroke '#4a2f14' -draw 'rectangle 3,1 12,14' \
  -fill '#f2c14e' -stroke none -draw 'circle 10,8 10,9' icons/1-door.png
icon -fill '#f1c27d' -stroke '#8d5524' \
  -draw 'roundrectangle 3,6 12,14 2,2' -draw 'rectangle 3,2 4,8' -draw 'rectangle 6,1 7,7' \
  -draw 'rectangle 9,2 10,7' -draw 'rectangle 12,4 13,9' icons/2-hand.png
icon -fill '#c0392b' -stroke '#7b241c' -draw 'polygon 8,1 10,6 15,6 11,9 13,14 8,11 3,14 5,9 1,6 6,6' icons/3-emblem.png
icon -fill '#2e86de' -stroke '#1b4f72' -draw 'circle 7.5,7.5 7.5,0.5' \
  -fill white -stroke none -font DejaVu-Sans-Bold -pointsize 12 -gravity center -annotate +0+0 '?' icons/4-question.png
icon -fill none -stroke '#1d1d1d' -strokewidth 1.2 -draw 'polygon 8,3 14,12 2,12' icons/5-up.png
icon -fill none -stroke '#1d1d1d' -strokewidth 1.2 -draw 'polygon 2,4 14,4 8,13' icons/6-down.png

# Clip, 60x61, 16 frames: a wave rising and falling on a buoy.
frames=()
for i in $(seq 0 15); do
  level=$(( 44 - (i < 8 ? i : 15 - i) * 3 ))
  f=$(mktemp --suffix=.png)
  convert -size 60x61 xc:'#0b1d3a' \
    -fill '#f4d35e' -draw "rectangle 27,$((level - 14)) 33,$((level - 2))" \
    -fill '#e76f51' -draw "circle 30,$((level - 16)) 30,$((level - 12))" \
    -fill '#2a9d8f' -draw "rectangle 0,$level 60,61" \
    -fill '#cfe8ef' -draw "line 0,$level 60,$level" "$f"
  frames+=("$f")
done
convert -delay 8 -loop 1 "${frames[@]}" -layers Optimize clip/tidemark-clip.gif
rm -f "${frames[@]}"
