#!/usr/bin/env bash
# Remakes docs/screenshot-windows.png: starts the Windows window (reeltune.exe of the cross
# build) under wine on a virtual X display and cuts it out of a picture of the whole screen.
# With a density (LogPixels) of 144 it makes docs/screenshot-windows-150.png, the window at
# 150 %, and so on for other densities.
#   usage: scripts/screenshot-windows.sh [build folder] [dpi]   (default: build 96)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/windows/win32/reeltune.exe
prefix=$build/wineprefix-window
title="Reeltune 0.0.2.0 beta"
dpi=${2:-96}
display=:${SCREENSHOT_DISPLAY:-96}
out=$root/docs/screenshot-windows.png
[ "$dpi" = 96 ] || out=$root/docs/screenshot-windows-$((dpi * 100 / 96)).png

[ -f "$program" ] || { echo "no $program: build with the Windows tests on first" >&2; exit 1; }

# The wrapper of the window's tests makes the prefix, sets it up for windows and gives it the
# density.
REELTUNE_DPI=$dpi "$root/cmake/wine-x-run.sh" "$prefix" cmd /c exit >/dev/null 2>&1

work=$(mktemp -d)
Xvfb "$display" -screen 0 1024x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=$display WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    LC_ALL=C.UTF-8
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

wine "$program" </dev/null >/dev/null 2>&1 &
shown=
for _ in $(seq 300); do # up to 30 s on a busy machine
    if xwininfo -name "$title" 2>/dev/null | grep -q 'IsViewable'; then
        shown=yes
        break
    fi
    sleep 0.1
done
[ -n "$shown" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 2 # let it paint

# The window's outer place and size on the screen, frame and title bar included.
info=$(xwininfo -name "$title")
field() { echo "$info" | sed -n "s/^ *$1: *\(-\?[0-9]*\).*/\1/p"; }
geometry=$(field Width):$(field Height):$(field 'Absolute upper-left X'):$(field 'Absolute upper-left Y')
xwd -root -silent -out "$work/screen.xwd"
mkdir -p "$(dirname "$out")"
ffmpeg -loglevel error -y -i "$work/screen.xwd" -vf "crop=$geometry" -frames:v 1 "$out"
echo "$out ($geometry)"
