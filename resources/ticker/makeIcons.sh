#!/usr/bin/env bash
# Draws the menu and notification-area icons of the ticker (run by hand; the PNGs are committed).
set -euo pipefail
cd "$(dirname "$0")/icons"
im=/usr/bin/convert
draw() { # name, then drawing arguments on a 32x32 canvas, scaled to 16x16
    local name=$1; shift
    "$im" -size 32x32 xc:none -strokewidth 3 "$@" -resize 16x16 "PNG32:$name.png"
}
draw reload -fill none -stroke '#1a7f37' -draw "arc 5,5 27,27 40,320" -fill '#1a7f37' -stroke none -draw "polygon 22,2 30,12 19,13"
draw links -fill none -stroke '#1f4e9c' -draw "roundrectangle 3,11 19,21 5,5" -draw "roundrectangle 13,11 29,21 5,5"
draw speed -fill none -stroke '#444444' -draw "arc 3,6 29,34 180,360" -stroke '#c0392b' -draw "line 16,20 25,9"
draw position -fill '#dddddd' -stroke '#444444' -strokewidth 2 -draw "rectangle 3,4 29,28" -fill '#1f4e9c' -stroke none -draw "rectangle 4,5 28,10"
draw top -fill '#1f4e9c' -stroke none -draw "polygon 16,3 28,17 20,17 20,29 12,29 12,17 4,17"
draw bottom -fill '#1f4e9c' -stroke none -draw "polygon 16,29 28,15 20,15 20,3 12,3 12,15 4,15"
draw monitor -fill '#9fc5e8' -stroke '#444444' -strokewidth 2 -draw "rectangle 3,4 29,22" -fill '#444444' -draw "rectangle 12,23 20,28" -draw "rectangle 8,28 24,29"
draw breaking -fill '#e03131' -stroke none -draw "circle 16,16 16,2" -fill white -draw "rectangle 14,7 18,19" -draw "rectangle 14,22 18,26"
draw standby -fill '#f2c744' -stroke none -draw "circle 16,16 16,3" -fill none -draw "circle 22,12 22,1"
draw resume -fill '#1a7f37' -stroke none -draw "polygon 8,4 27,16 8,28"
draw horizontal -fill '#444444' -stroke none -draw "polygon 2,16 11,8 11,13 21,13 21,8 30,16 21,24 21,19 11,19 11,24"
draw vertical -fill '#444444' -stroke none -draw "polygon 16,2 24,11 19,11 19,21 24,21 16,30 8,21 13,21 13,11 8,11"
draw settings -fill '#666666' -stroke none -draw "circle 16,16 16,4" -draw "rectangle 13,1 19,31" -draw "rectangle 1,13 31,19" -fill white -draw "circle 16,16 16,11"
draw help -fill '#1f4e9c' -stroke none -draw "circle 16,16 16,2" -fill white -font DejaVu-Sans-Bold -pointsize 24 -gravity center -annotate +0+1 "?"
draw about -fill '#1f4e9c' -stroke none -draw "circle 16,16 16,2" -fill white -draw "rectangle 14,13 18,26" -draw "circle 16,8 16,6"
draw exit -fill none -stroke '#c0392b' -strokewidth 5 -draw "line 7,7 25,25" -draw "line 25,7 7,25"
# The notification-area icon: a bar with coloured news pieces.
/usr/bin/convert -size 32x32 xc:none -fill '#c0c0c0' -draw "roundrectangle 1,9 30,22 3,3" \
    -fill '#ff0000' -draw "rectangle 4,12 11,19" -fill '#ffff00' -draw "rectangle 13,12 20,19" \
    -fill '#00ff00' -draw "rectangle 22,12 28,19" PNG32:tray.png
