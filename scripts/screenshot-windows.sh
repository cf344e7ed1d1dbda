#!/usr/bin/env bash
# Remakes docs/screenshot-windows.png: starts the Windows window (reeltune.exe of the cross
# build) under wine on a virtual X display and cuts it out of a picture of the whole screen.
# With a density (LogPixels) of 144 it makes docs/screenshot-windows-150.png, the window at
# 150 %, and so on for other densities.
#   usage: scripts/screenshot-windows.sh [build folder] [dpi]   (default: build 96)
set -euo pipefail
. "$(dirname "$0")/screenshot-common.sh"

build=$(cd "${1:-$root/build}" && pwd)
program=$build/windows/win32/reeltune.exe
title="Reeltune 0.0.2.0 beta"
dpi=${2:-96}
out=$root/docs/screenshot-windows.png
[ "$dpi" = 96 ] || out=$root/docs/screenshot-windows-$((dpi * 100 / 96)).png

[ -f "$program" ] || { echo "no $program: build with the Windows tests on first" >&2; exit 1; }

use_wine "$build/wineprefix-window" "$dpi"
start_display 1024x900
wine "$program" </dev/null >/dev/null 2>&1 &
app=$!
wait_window "$title"
sleep 2 # let it paint
# The window's outer place and size, frame and title bar included, once it has painted.
shoot_screen "$(geometry_of -name "$title")" "$out"
