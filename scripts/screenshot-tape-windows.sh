#!/usr/bin/env bash
# Remakes docs/screenshot-tape-windows.png: makes the capture of scripts/screenshot-tape.sh
# (two takes, a dropout in an odd sequence, four frames lost by the even head), starts the
# Windows tape window (reeltune-tape.exe of the cross build) on it under wine on a virtual X
# display, waits until the file is examined and cuts the window out of a picture of the whole
# screen. With a density (LogPixels) of 144 it makes docs/screenshot-tape-windows-150.png.
#   usage: scripts/screenshot-tape-windows.sh [build folder] [dpi]   (default: build 96)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/windows/tapewindow-win32/reeltune-tape.exe
prefix=$build/wineprefix-window
dpi=${2:-96}
display=:${SCREENSHOT_DISPLAY:-96}
out=$root/docs/screenshot-tape-windows.png
[ "$dpi" = 96 ] || out=$root/docs/screenshot-tape-windows-$((dpi * 100 / 96)).png

[ -f "$program" ] || { echo "no $program: build with the Windows tests on first" >&2; exit 1; }

# The wrapper of the window's tests makes the prefix, sets it up for windows and gives it the
# density.
REELTUNE_DPI=$dpi "$root/cmake/wine-x-run.sh" "$prefix" cmd /c exit >/dev/null 2>&1

work=$(mktemp -d)
encode() { # frames, timecode, picture, output
    ffmpeg -nostdin -v error -y -f lavfi -i "$3=size=720x576:rate=25" \
        -f lavfi -i sine=frequency=440:sample_rate=48000 -map 0:v -map 1:a -t "$(($1 / 25))" \
        -c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le -ac 2 -ar 48000 -timecode "$2" \
        -metadata creation_time=2003-05-04T12:34:56Z -f dv "$4"
}
encode 250 10:00:00:00 testsrc "$work/a.dv"
encode 125 10:20:00:00 testsrc2 "$work/b.dv"
cat "$work/a.dv" "$work/b.dv" >"$work/tape 2003-05.dv"
python3 - "$work/tape 2003-05.dv" <<'PY'
import sys
path = sys.argv[1]
d = bytearray(open(path, 'rb').read())
for f in range(60, 81):
    for k in range(7, 22):
        d[f * 144000 + (3 * 150 + k) * 80 + 3] |= 0x70
for f in range(200, 204):
    for s in range(0, 12, 2):
        for k in range(7, 150):
            if (k - 6) % 16:
                d[f * 144000 + (s * 150 + k) * 80 + 3] |= 0x70
open(path, 'wb').write(d)
PY

Xvfb "$display" -screen 0 1700x1150x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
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

wine "$program" "Z:${work//\//\\}\\tape 2003-05.dv" </dev/null >/dev/null 2>&1 &
geometry=
for _ in $(seq 300); do # up to 30 s on a busy machine
    if info=$(xwininfo -name "Reeltune — tapes" 2>/dev/null) && grep -q 'IsViewable' <<<"$info"; then
        geometry=$(awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                        /^ *Width/ {w=$2} /^ *Height/ {h=$2} END {print w":"h":"x":"y}' <<<"$info")
        break
    fi
    sleep 0.1
done
[ -n "$geometry" ] || { echo "the window did not appear" >&2; exit 1; }
# The pointer off the window, where no tooltip answers it; or, with SCREENSHOT_TIP=X,Y, on
# that point of the window.
if [ -n "${SCREENSHOT_TIP:-}" ]; then
    xdotool mousemove 1 1 mousemove "${SCREENSHOT_TIP%,*}" "${SCREENSHOT_TIP#*,}"
else
    xdotool mousemove 1699 1149
fi
sleep 4 # the examination and the paint

xwd -root -silent -out "$work/screen.xwd"
mkdir -p "$(dirname "$out")"
ffmpeg -loglevel error -y -i "$work/screen.xwd" -vf "crop=$geometry" -frames:v 1 "$out"
echo "$out ($geometry)"
