#!/usr/bin/env bash
# Draws the built-in pictures with ImageMagick. They are generated here, from nothing but
# these commands; run it again after changing one (the output is committed).
set -euo pipefail
cd "$(dirname "$0")"
export MAGICK_THREAD_LIMIT=1 # noise must come out the same from run to run

# Decorative frames: an opaque border around a transparent opening, as PNG with alpha; the
# jagged and old black frames are 612 x 612, the vintage matte 600 x 600.
size=612x612
# Jagged: white paper with a torn inner edge.
convert -seed 9191 -size $size xc:white \
    \( -size $size xc:white -fill black -draw "rectangle 46,46 565,565" -spread 7 \) \
    -alpha off -compose CopyOpacity -composite -strip PNG32:frame_jagged.png
# Old black: a black mount with a rough, rounded opening.
convert -seed 9192 -size $size xc:black \
    \( -size $size xc:white -fill black -draw "roundrectangle 37,37 574,574 30,30" \
       -spread 4 -blur 0x1.5 -threshold 50% -blur 0x0.6 \) \
    -alpha off -compose CopyOpacity -composite -strip PNG32:frame_old_black.png
# Vintage matte: a grainy cream mat with a bevel line round the opening.
size=600x600
convert -seed 1703 -size $size xc:"#ebe0c8" -attenuate 0.2 +noise Gaussian -colors 24 \
    -fill none -stroke "#a8977a" -strokewidth 3 -draw "rectangle 60,60 539,539" \
    \( -size $size xc:white -fill black -draw "rectangle 62,62 537,537" \) \
    -alpha off -compose CopyOpacity -composite -strip PNG32:frame_vintage_matte.png

# Film grain: 500 x 500 grey noise round mid grey, coarser for the larger sizes.
grain() { # name seed noise-size blur
    convert -seed "$2" -size "$3" xc:gray50 -attenuate 1.2 +noise Gaussian -colorspace Gray \
        -filter Triangle -resize 500x500! -blur "$4" -strip -quality 85 "$1"
}
grain grain_large.jpg 9198 125x125 0x1.2
grain grain_medium.jpg 9199 250x250 0x0.8
grain grain_small.jpg 10001 500x500 0x0.4
grain grain_tiny.jpg 10002 500x500 0x0

# A small swatch: a hue ramp over a light-to-dark ramp.
convert -size 64x64 gradient:white-black \( -size 64x64 gradient:"#ff3030"-"#3060ff" -rotate 90 \) \
    -compose Multiply -composite -strip PNG24:swatch.png
