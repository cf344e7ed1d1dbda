#!/usr/bin/env bash
# Remakes docs/screenshot-windows.png: starts the Windows window (reeltune.exe of the cross
# build) under wine on a virtual X display and cuts it out of a picture of the whole screen.
#   usage: scripts/screenshot-windows.sh [build folder]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/windows/win32/reeltune.exe
prefix=$build/wineprefix-window
title="Reeltune 0.0.2.0 beta"
geometry=451:284:375:531 # the window's outer size and place, as its table gives them
display=:${SCREENSHOT_DISPLAY:-96}
out=$root/docs/screenshot-windows.png

[ -f "$program" ] || { echo "no $program: build with the Windows tests on first" >&2; exit 1; }

# The wrapper of the window's tests makes the prefix and sets it up for windows.
"$root/cmake/wine-x-run.sh" "$prefix" cmd /c exit >/dev/null 2>&1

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

xwd -root -silent -out "$work/screen.xwd"
mkdir -p "$(dirname "$out")"
ffmpeg -loglevel error -y -i "$work/screen.xwd" -vf "crop=$geometry" -frames:v 1 "$out"
echo "$out ($geometry)"
