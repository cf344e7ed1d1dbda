# shellcheck shell=bash
# Sourced by the screenshot scripts (bash): a virtual X display, wine in a prefix set up for
# windows without a window manager, a window found on the screen and cut out of a picture of
# it, and the capture the tape windows show. Gives $root (the sources) and $work (a folder of
# the script's own); on exit whatever was started here ends and $work goes.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
app=  # the program shown, once started
xvfb=
screenshot_cleanup() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
    if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap screenshot_cleanup EXIT

# start_display WIDTHxHEIGHT: a virtual X display of that size as $DISPLAY, the one numbered
# $SCREENSHOT_DISPLAY if given, else a free one.
start_display() {
    if [ -n "${SCREENSHOT_DISPLAY:-}" ]; then
        Xvfb ":$SCREENSHOT_DISPLAY" -screen 0 "${1}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
        xvfb=$!
        export DISPLAY=:$SCREENSHOT_DISPLAY
    else
        Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" \
            >"$work/xvfb.log" 2>&1 &
        xvfb=$!
        for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
        [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
        DISPLAY=:$(head -n1 "$work/display")
        export DISPLAY
    fi
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# use_wine PREFIX [DPI]: wine in PREFIX, which the wrapper of the Windows tests makes if need
# be, sets up for windows drawn by wine itself and gives the density (LogPixels, 96 unless told).
use_wine() {
    REELTUNE_DPI=${2:-96} "$root/cmake/wine-x-run.sh" "$1" cmd /c exit >/dev/null 2>&1
    # wine turns Windows names into Unix ones through the locale's character set.
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
}

# geometry_of XWININFO-ARGS: the window's outer size and place on the screen, frame and title
# bar with it, as ffmpeg's crop takes it (W:H:X:Y); fails while it is not shown.
geometry_of() {
    local info
    info=$(xwininfo "$@" 2>/dev/null) && grep -q 'IsViewable' <<<"$info" || return 1
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
         /^ *Width/ {w=$2} /^ *Height/ {h=$2} END {print w":"h":"x":"y}' <<<"$info"
}

# wait_window TITLE: waits up to 30 s (a busy machine) for the window of that title to show,
# its geometry then in $geometry.
# shellcheck disable=SC2034 # $geometry is the caller's
wait_window() {
    geometry=
    for _ in $(seq 300); do
        geometry=$(geometry_of -name "$1") && return 0
        sleep 0.1
    done
    echo "the window \"$1\" did not appear" >&2
    exit 1
}

# shoot_screen GEOMETRY OUT: the part of the screen at GEOMETRY (W:H:X:Y) as the picture OUT.
shoot_screen() {
    xwd -root -silent -out "$work/screen.xwd"
    mkdir -p "$(dirname "$2")"
    ffmpeg -loglevel error -y -i "$work/screen.xwd" -vf "crop=$1" -frames:v 1 "$2"
    echo "$2 ($1)"
}

encode_take() { # frames, timecode, picture, output
    ffmpeg -nostdin -v error -y -f lavfi -i "$3=size=720x576:rate=25" \
        -f lavfi -i sine=frequency=440:sample_rate=48000 -map 0:v -map 1:a -t "$(($1 / 25))" \
        -c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le -ac 2 -ar 48000 -timecode "$2" \
        -metadata creation_time=2003-05-04T12:34:56Z -f dv "$4"
}

# make_tape OUT [PASS]: a capture of two takes made by ffmpeg, damaged in each head: a dropout
# of frames 60-80 in an odd sequence, and four frames lost by the even head. With PASS, a
# second pass of the same tape whose dropout falls on frames 150-170 instead.
make_tape() {
    encode_take 250 10:00:00:00 testsrc "$work/a.dv"
    encode_take 125 10:20:00:00 testsrc2 "$work/b.dv"
    cat "$work/a.dv" "$work/b.dv" >"$1"
    [ -z "${2:-}" ] || cp "$1" "$2"
    rm "$work/a.dv" "$work/b.dv"
    # STA (byte 3 of a block) 7: a block the camera could not read.
    python3 - "$@" <<'PY'
import sys
def damage(path, dropout):
    d = bytearray(open(path, 'rb').read())
    for f in dropout:
        for k in range(7, 22):
            d[f * 144000 + (3 * 150 + k) * 80 + 3] |= 0x70
    for f in range(200, 204):
        for s in range(0, 12, 2):
            for k in range(7, 150):
                if (k - 6) % 16:
                    d[f * 144000 + (s * 150 + k) * 80 + 3] |= 0x70
    open(path, 'wb').write(d)
damage(sys.argv[1], range(60, 81))
if len(sys.argv) > 2:
    damage(sys.argv[2], range(150, 171))
PY
}
