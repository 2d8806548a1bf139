#!/bin/sh
# Draws the button pictures under media/ with ImageMagick. Each glyph is drawn
# at four times its size on a transparent canvas, scaled down (which smooths
# its edges) and laid over an opaque background per button state:
#   normal   - the button face;
#   disabled - the glyph in grey, faded into the face;
#   selected - shown while pressed: a darker, framed face, glyph moved 1 px down-right;
#   hover    - shown under the pointer: a light blue, framed face.
# Output is 24-bit Windows BMP without alpha, which every wxWidgets port reads.
# Run from anywhere; rewrites media/*.bmp.
set -eu
cd "$(dirname "$0")/.."
mkdir -p media
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

FACE='#efefef'
PRESSED_FACE='#bccbe0'
PRESSED_FRAME='#3d5f8f'
HOVER_FACE='#e4f0ff'
HOVER_FRAME='#5b9be6'

# glyph NAME SIZE DRAW-OPTIONS...: draws on a (4*SIZE)^2 canvas and keeps the
# scaled glyph, with its transparency, in the work folder (MIFF, not PNG, so
# that nothing on the way flattens it).
glyph() {
    name=$1 size=$2
    shift 2
    big=$((size * 4))
    convert -size "${big}x${big}" xc:none -strokewidth 4 "$@" \
        -filter Triangle -resize "${size}x${size}" "$work/$name.miff"
}

# finish OPTIONS...: composes the image the options describe and writes it to
# $out as a 24-bit BMP.
finish() {
    convert "$@" -background "$FACE" -alpha remove -alpha off -type TrueColor "BMP3:$out"
}

# picture NAME SIZE BASENAME STATES: writes BASENAME.bmp, and when STATES is
# "states" also BASENAME_disabled, _selected and _hover.
picture() {
    name=$1 size=$2 base=$3 states=$4
    last=$((size - 1))
    out="media/$base.bmp"
    finish -size "${size}x${size}" "xc:$FACE" "$work/$name.miff" -composite
    [ "$states" = states ] || return 0
    out="media/${base}_disabled.bmp"
    finish -size "${size}x${size}" "xc:$FACE" \
        \( "$work/$name.miff" -colorspace Gray -channel A -evaluate multiply 0.45 +channel \) -composite
    out="media/${base}_selected.bmp"
    finish -size "${size}x${size}" "xc:$PRESSED_FACE" +antialias -fill none -stroke "$PRESSED_FRAME" \
        -draw "rectangle 0,0 $last,$last" "$work/$name.miff" -geometry +1+1 -composite
    out="media/${base}_hover.bmp"
    finish -size "${size}x${size}" "xc:$HOVER_FACE" +antialias -fill none -stroke "$HOVER_FRAME" \
        -draw "rectangle 0,0 $last,$last" "$work/$name.miff" -composite
}

# Open: a yellow folder with its front flap open.
glyph open 24 \
    -stroke '#8a5a0a' -fill '#d89a22' -draw 'roundrectangle 8,18 44,34 4,4' \
    -draw 'rectangle 8,26 82,80' \
    -fill '#f6cf5c' -draw 'polygon 22,40 92,40 80,80 8,80'

# Import: three image slices of a head stacked in depth, and a green arrow
# pointing into the stack.
glyph import 24 \
    -stroke '#1e3552' -fill '#7d9cc4' -draw 'rectangle 44,10 88,54' \
    -fill '#5c80b0' -draw 'rectangle 36,20 80,64' \
    -fill '#36597f' -draw 'rectangle 28,30 72,74' \
    -stroke none -fill '#d9e4f0' -draw 'ellipse 50,52 13,16 0,360' \
    -fill '#36597f' -draw 'ellipse 50,52 7,10 0,360' \
    -stroke '#145214' -fill '#35a835' -draw 'polygon 4,70 20,70 20,60 38,78 20,94 20,86 4,86'

# Save: a blue floppy disk with its white label and metal shutter.
glyph save 24 \
    -stroke '#1c3a66' -fill '#3f6fb0' -draw 'polygon 8,8 78,8 88,18 88,88 8,88' \
    -fill '#ffffff' -draw 'rectangle 22,10 70,42' \
    -stroke none -fill '#9aa8ba' -draw 'rectangle 28,20 64,24' -draw 'rectangle 28,30 64,34' \
    -stroke '#1c3a66' -fill '#c9d1db' -draw 'rectangle 28,60 68,88' \
    -fill '#3f6fb0' -stroke none -draw 'rectangle 54,66 62,84'

# Zoom in / out: a magnifying glass with a plus or a minus in the lens.
glyph zoom_in 24 \
    -stroke '#5a3b1c' -strokewidth 12 -draw 'line 58,58 88,88' \
    -stroke '#333333' -strokewidth 7 -fill '#dcebf8' -draw 'circle 38,38 38,10' \
    -stroke '#1d7a1d' -strokewidth 8 -draw 'line 24,38 52,38' -draw 'line 38,24 38,52'
glyph zoom_out 24 \
    -stroke '#5a3b1c' -strokewidth 12 -draw 'line 58,58 88,88' \
    -stroke '#333333' -strokewidth 7 -fill '#dcebf8' -draw 'circle 38,38 38,10' \
    -stroke '#b02020' -strokewidth 8 -draw 'line 24,38 52,38'

# Eraser: a tilted pink rubber with a blue sleeve, over a line of the page.
glyph eraser 24 \
    -stroke '#6b2a3a' -fill '#f08aa0' -draw 'polygon 30,42 50,22 84,56 64,76' \
    -fill '#4f7fc0' -draw 'polygon 14,58 30,42 64,76 48,92' \
    -stroke '#555555' -strokewidth 5 -draw 'line 6,92 92,92'

# Maximize: a window with a thick title bar.
glyph maximize 16 \
    -stroke '#2d2d2d' -strokewidth 5 -fill none -draw 'rectangle 8,8 56,56' \
    -stroke none -fill '#2d2d2d' -draw 'rectangle 8,8 56,20'

picture open 24 open_toolbar states
picture import 24 import_toolbar states
picture save 24 save_toolbar states
picture zoom_in 24 zoom_in single
picture zoom_out 24 zoom_out single
picture eraser 24 eraser single
picture maximize 16 maximize states

# The program's icon (desktop entry and window): a head seen from the front,
# its brain, and the crosshair of the slice planes, on a dark rounded square. desktop/orvo.svg draws the same picture for scalable use.
convert -size 1024x1024 xc:none \
    -fill '#26384b' -draw 'roundrectangle 16,16 1008,1008 160,160' \
    -fill '#d9cbb8' -stroke '#f3ece2' -strokewidth 16 -draw 'ellipse 512,548 312,384 0,360' \
    -fill '#8c8c96' -stroke '#5d5d68' -strokewidth 12 -draw 'ellipse 512,500 240,300 0,360' \
    -stroke '#ff9a2e' -strokewidth 28 -draw 'line 512,120 512,930' \
    -stroke '#38d0e8' -strokewidth 28 -draw 'line 150,500 874,500' \
    -filter Triangle -resize 256x256 -type TrueColorAlpha PNG32:media/orvo.png
