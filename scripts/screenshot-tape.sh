#!/usr/bin/env bash
# Remakes docs/screenshot-tape.png: makes a capture of two takes with ffmpeg, damages a
# stretch of it in each head, starts the tape window on it on a virtual X display, waits until
# the file is examined and cuts the window out of a picture of the whole screen.
#   usage: scripts/screenshot-tape.sh [build folder]   (default: build)
set -euo pipefail
. "$(dirname "$0")/screenshot-common.sh"

build=${1:-$root/build}
program=$build/tapewindow-qt/reeltune-tape

[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }

make_tape "$work/tape 2003-05.dv"
start_display 1100x760
LANG=${SCREENSHOT_LANG:-en_GB.UTF-8} QT_QPA_PLATFORM=xcb "$program" "$work/tape 2003-05.dv" &
app=$!
wait_window "Reeltune — tapes"
sleep 3 # the examination and the paint
shoot_screen "$geometry" "$root/docs/screenshot-tape.png"
