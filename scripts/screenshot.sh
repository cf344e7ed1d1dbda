#!/usr/bin/env bash
# Remakes docs/screenshot.png: starts the window on a virtual X display, waits until it is
# mapped, and cuts it out of a picture of the whole screen.
#   usage: scripts/screenshot.sh [build folder]   (default: build)
set -euo pipefail
. "$(dirname "$0")/screenshot-common.sh"

build=${1:-$root/build}
program=$build/ui/reeltune
title="Reeltune 0.0.2.0 beta"

[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }

start_display 1024x900
QT_QPA_PLATFORM=xcb "$program" &
app=$!
wait_window "$title"
sleep 1 # let it paint
shoot_screen "$geometry" "$root/docs/screenshot.png"
