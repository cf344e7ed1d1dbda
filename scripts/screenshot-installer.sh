#!/usr/bin/env bash
# Remakes docs/screenshot-installer.png: runs the Windows installer (of the cross build) under
# wine on a virtual X display, in a wine prefix of its own, goes through its pages with the
# keyboard as a user would and puts its welcome, components and finish pages side by side.
#   usage: scripts/screenshot-installer.sh [build folder]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
installer=$(find "$build/windows" -maxdepth 1 -name 'reeltune-*-win64.exe' | head -n1)
out=$root/docs/screenshot-installer.png
[ -f "$installer" ] || { echo "no installer in $build/windows: build with the Windows tests on first" >&2; exit 1; }

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(head -n1 "$work/display")
export DISPLAY=":$display"
wine wineboot </dev/null >/dev/null 2>&1
# Without a window manager wine draws the frames itself, with its own fonts.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
[ -d /usr/share/wine/fonts ] && ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
wineserver -k
wineserver -w

wine "$installer" </dev/null >/dev/null 2>&1 &
window=$(timeout 60 xdotool search --sync --onlyvisible --name 'Reeltune Setup' | head -n1)
# Each page, once it has painted; Enter presses the page's default button (Next, I Agree,
# Install), and the installation itself goes on to the finish page.
shoot() {
    sleep 2
    local info geometry
    info=$(xwininfo -id "$window")
    field() { echo "$info" | sed -n "s/^ *$1: *\(-\?[0-9]*\).*/\1/p"; }
    geometry=$(field Width):$(field Height):$(field 'Absolute upper-left X'):$(field 'Absolute upper-left Y')
    xwd -root -silent -out "$work/screen.xwd"
    ffmpeg -loglevel error -y -i "$work/screen.xwd" -vf "crop=$geometry" -frames:v 1 "$work/$1.png"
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
