#!/usr/bin/env bash
# Remakes docs/screenshot-save-dialog.png and docs/screenshot-erase-question.png: starts the
# window on a virtual X display, chooses a DV file and clicks Start as a user would, with a
# file of the proposed output name already there, and takes a picture of each dialog as it
# comes up: the save dialog, then the question whether to erase that file.
#   usage: scripts/screenshot-dialogs.sh [build folder]   (default: build)
set -euo pipefail
. "$(dirname "$0")/screenshot-common.sh"

build=${1:-$root/build}
program=$build/ui/reeltune
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
title="Reeltune $version beta"
docs=$root/docs

[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }

# A short clip, and a file of the name the save dialog will propose, so the question comes.
clips=$work/capture
mkdir "$clips"
ffmpeg -loglevel error -f lavfi -i testsrc=size=720x576:rate=25 -t 0.2 -target pal-dv \
    "$clips/clip.dv"
cp "$clips/clip.dv" "$clips/clip_out.dv"

start_display 1024x900
LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$program" >"$work/reeltune.log" 2>&1 &
app=$!

# The visible windows' ids, one a line.
visible() { xdotool search --onlyvisible --name . 2>/dev/null || true; }
# Waits up to 30 s (a busy machine) for a visible window other than the main one and those
# in $seen, and prints its id; with "gone" waits for there to be none but the main one.
seen=
dialog() {
    local w
    for _ in $(seq 300); do
        if [ "${1:-}" = gone ]; then
            w=$(visible | grep -vxF "$main" || true)
        else
            w=$(visible | grep -vxF -e "$main" ${seen:+-e "$seen"} | tail -n1 || true)
        fi
        if [ "${1:-}" = gone ]; then
            [ -z "$w" ] && return 0
        elif [ -n "$w" ]; then
            sleep 1 # let it paint
            echo "$w"
            return 0
        fi
        sleep 0.1
    done
    echo "no dialog ${1:-came up}" >&2
    cat "$work/reeltune.log" >&2
    exit 1
}
# Cuts one window out; a dialog is its own top-level window, drawn without a frame here.
shoot() {
    xwd -id "$1" -silent -out "$work/window.xwd"
    ffmpeg -loglevel error -y -i "$work/window.xwd" -frames:v 1 "$2"
    echo "$2 ($(xdotool getwindowgeometry "$1" | sed -n 's/ *Geometry: //p'))"
}

main=
for _ in $(seq 300); do
    main=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 1

# Выбрать файл (8, 8, 139 x 25): the open dialog, with the focus in its name field.
xdotool mousemove --window "$main" 75 20 click 1
dialog >/dev/null
xdotool type --delay 20 "$clips/clip.dv"
xdotool key Return
dialog gone

# нАчать (296, 8, 139 x 25): the save dialog proposes clip_out.dv, which exists.
xdotool mousemove --window "$main" 365 20 click 1
mkdir -p "$docs"
seen=$(dialog)
shoot "$seen" "$docs/screenshot-save-dialog.png"
# Save: the question comes up in a window of its own.
xdotool key Return
shoot "$(dialog)" "$docs/screenshot-erase-question.png"
