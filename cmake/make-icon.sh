#!/bin/sh
# make-icon.sh SVG ICO: the Windows programs' icon from the menu entry's SVG, at the sizes
# Explorer, the title bar and the task bar ask for at any display density.
set -eu
svg=$1 ico=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
set --
for size in 16 24 32 48 256; do
    rsvg-convert -w "$size" -h "$size" -o "$work/$size.png" "$svg"
    set -- "$@" "$work/$size.png"
done
# The 256-pixel image stays PNG inside the icon, as Windows Vista and later read it.
icotool -c -o "$ico.part" "$1" "$2" "$3" "$4" -r "$5"
mv "$ico.part" "$ico"
