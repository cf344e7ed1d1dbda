#!/bin/sh
# make-wizard-bitmap.sh SVG BMP: the picture on the installer's welcome and finish pages, the
# programs' icon on a panel of the size the pages show it (164 x 314), as a 24-bit BMP, the one
# kind of picture those pages take.
set -eu
svg=$1 bmp=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rsvg-convert -w 128 -h 128 -o "$work/icon.png" "$svg"
ffmpeg -v error -y -f lavfi -i color=c=0x1f3347:s=164x314 -i "$work/icon.png" \
    -filter_complex 'overlay=18:48' -frames:v 1 -pix_fmt bgr24 "$work/page.bmp"
mv "$work/page.bmp" "$bmp"
