#!/usr/bin/env bash
# Remakes docs/screenshot-tape-windows.png and the pictures of its three dialogs
# (docs/screenshot-tape-windows-split.png, -merge.png, -fix.png): makes the capture of
# scripts/screenshot-tape.sh (two takes, a dropout in an odd sequence, four frames lost by the
# even head), starts the Windows tape window (reeltune-tape.exe of the cross build) on it under
# wine on a virtual X display, waits until the file is examined and cuts the window out of a
# picture of the whole screen. The dialogs, opened on the capture and a second pass of it by
# the window's tests, draw themselves into their pictures: wine without a window manager leaves
# them black on the screen. With a density (LogPixels) of 144 it makes the pictures at 150 %,
# docs/screenshot-tape-windows-150.png, docs/screenshot-tape-windows-split-150.png and so on.
#   usage: scripts/screenshot-tape-windows.sh [build folder] [dpi]   (default: build 96)
set -euo pipefail
. "$(dirname "$0")/screenshot-common.sh"

build=$(cd "${1:-$root/build}" && pwd)
program=$build/windows/tapewindow-win32/reeltune-tape.exe
tests=$build/windows/tests/tapewindow-win32/tapewindow_win32_tests.exe
dpi=${2:-96}
scale=
[ "$dpi" = 96 ] || scale=-$((dpi * 100 / 96))
out=$root/docs/screenshot-tape-windows

for exe in "$program" "$tests"; do
    [ -f "$exe" ] || { echo "no $exe: build with the Windows tests on first" >&2; exit 1; }
done

use_wine "$build/wineprefix-window" "$dpi"
mkdir "$work/passes"
make_tape "$work/passes/tape 2003-05.dv" "$work/passes/tape 2003-05_2.dv"
start_display 1700x1150

wine "$program" "Z:${work//\//\\}\\passes\\tape 2003-05.dv" </dev/null >/dev/null 2>&1 &
app=$!
wait_window "Reeltune — tapes"
# The pointer off the window, where no tooltip answers it; or, with SCREENSHOT_TIP=X,Y, on
# that point of the window.
if [ -n "${SCREENSHOT_TIP:-}" ]; then
    xdotool mousemove 1 1 mousemove "${SCREENSHOT_TIP%,*}" "${SCREENSHOT_TIP#*,}"
else
    xdotool mousemove 1699 1149
fi
sleep 4 # the examination and the paint
shoot_screen "$geometry" "$out$scale.png"
kill "$app"
wait "$app" 2>/dev/null || true
app=

wine "$tests" dialog_pictures "$work/passes" "$program" "$program" </dev/null >"$work/tests.log" 2>&1 ||
    { cat "$work/tests.log" >&2; exit 1; }
for dialog in split merge fix; do
    ffmpeg -loglevel error -y -i "$work/passes/dialog-$dialog.bmp" -frames:v 1 \
        "$out-$dialog$scale.png"
    echo "$out-$dialog$scale.png"
done
