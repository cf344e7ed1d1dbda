#!/usr/bin/env bash
# Remakes docs/screenshot.png: starts the window on a virtual X display, waits until it is
# mapped, and cuts it out of a picture of the whole screen.
#   usage: scripts/screenshot.sh [build folder]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
program=$build/ui/reeltune
title="Reeltune 0.0.2.0 beta"
display=:${SCREENSHOT_DISPLAY:-97}
out=$root/docs/screenshot.png

[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }

work=$(mktemp -d)
Xvfb "$display" -screen 0 1024x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

QT_QPA_PLATFORM=xcb "$program" &
app=$!
geometry=
for _ in $(seq 300); do # up to 30 s on a busy machine
    if info=$(xwininfo -name "$title" 2>/dev/null) && grep -q 'IsViewable' <<<"$info"; then
        geometry=$(awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                        /^ *Width/ {w=$2} /^ *Height/ {h=$2} END {print w":"h":"x":"y}' <<<"$info")
        break
    fi
    sleep 0.1
done
[ -n "$geometry" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 1 # let it paint

xwd -root -silent -out "$work/screen.xwd"
mkdir -p "$(dirname "$out")"
ffmpeg -loglevel error -y -i "$work/screen.xwd" -vf "crop=$geometry" -frames:v 1 "$out"
echo "$out ($geometry)"
