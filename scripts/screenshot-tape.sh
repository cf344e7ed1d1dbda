#!/usr/bin/env bash
# Remakes docs/screenshot-tape.png: makes a capture of two takes with ffmpeg, damages a
# stretch of it in each head, starts the tape window on it on a virtual X display, waits until
# the file is examined and cuts the window out of a picture of the whole screen.
#   usage: scripts/screenshot-tape.sh [build folder]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
program=$build/tapewindow-qt/reeltune-tape
display=:${SCREENSHOT_DISPLAY:-96}
out=$root/docs/screenshot-tape.png

[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }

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
# A dropout: frames 60-80 lose a run of video blocks in an odd sequence (STA 7 in byte 3).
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

Xvfb "$display" -screen 0 1100x760x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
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

LANG=${SCREENSHOT_LANG:-en_GB.UTF-8} QT_QPA_PLATFORM=xcb "$program" "$work/tape 2003-05.dv" &
app=$!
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
sleep 3 # the examination and the paint

xwd -root -silent -out "$work/screen.xwd"
mkdir -p "$(dirname "$out")"
ffmpeg -loglevel error -y -i "$work/screen.xwd" -vf "crop=$geometry" -frames:v 1 "$out"
echo "$out ($geometry)"
