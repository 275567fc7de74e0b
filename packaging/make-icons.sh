#!/usr/bin/env bash
# Redraws the desktop icons from the game itself: the Ranger skin on the
# helipad in the chase view, a moment before the autopilot lifts off,
# cropped to the helicopter and scaled to every hicolor size. A developer
# step (needs a release build and ImageMagick's convert); the PNGs are
# committed so that building and packaging need neither.
#   packaging/make-icons.sh [build/release/emberpatrol]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/emberpatrol}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$game" --data-dir "$work/data" --mission 1 \
    --level 1 --autopilot --quit-after 9 --window 2400x1200 --screenshot "$work/shot.png" >/dev/null
# The helicopter and its rotor fill the first square of the 2400x1200 frame,
# clear of the HUD; small icons take the body alone so that it still reads.
convert "$work/shot.png" -crop 480x480+959+440 +repage "$work/large.png"
convert "$work/shot.png" -crop 300x300+1049+547 +repage "$work/small.png"
for size in 16 24 32 48 64 128 256 512; do
    radius=$(( size / 6 ))
    source=$work/large.png
    (( size >= 64 )) || source=$work/small.png
    convert "$source" -resize "${size}x${size}" \
        \( +clone -alpha extract -fill black -colorize 100 -fill white \
           -draw "roundrectangle 0,0,$((size - 1)),$((size - 1)),$radius,$radius" \) \
        -alpha off -compose CopyOpacity -composite -strip "PNG32:packaging/icons/$size.png"
done
echo "icons written to packaging/icons/"
