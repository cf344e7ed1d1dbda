#!/usr/bin/env bash
# Remakes docs/screenshot-installer.png: runs the Windows installer (of the cross build) under
# wine on a virtual X display, in a wine prefix of its own, goes through its pages with the
# keyboard as a user would and puts its welcome, components and finish pages side by side.
#   usage: scripts/screenshot-installer.sh [build folder]   (default: build)
set -euo pipefail
. "$(dirname "$0")/screenshot-common.sh"

build=$(cd "${1:-$root/build}" && pwd)
installer=$(find "$build/windows" -maxdepth 1 -name 'reeltune-*-win64.exe' | head -n1)
out=$root/docs/screenshot-installer.png
[ -f "$installer" ] || { echo "no installer in $build/windows: build with the Windows tests on first" >&2; exit 1; }

use_wine "$work/prefix"
start_display 1024x768
wine "$installer" </dev/null >/dev/null 2>&1 &
app=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name 'Reeltune Setup' | head -n1)
# Each page, once it has painted; Enter presses the page's default button (Next, I Agree,
# Install), and the installation itself goes on to the finish page.
shoot() {
    sleep 2
    shoot_screen "$(geometry_of -id "$window")" "$work/$1.png" >/dev/null
}
enter() { xdotool key --window "$window" Return; }
shoot welcome
enter # to the licence
sleep 1
enter # I Agree: to the components
shoot components
enter # to the folder
sleep 1
enter # Install
sleep 8
shoot finish
ffmpeg -loglevel error -y -i "$work/welcome.png" -i "$work/components.png" -i "$work/finish.png" \
    -filter_complex hstack=inputs=3 -frames:v 1 "$out"
echo "$out"
