#!/bin/sh
# wine-x-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program that opens windows under wine,
# on a virtual X display of its own, in a wine prefix of the build's own. The prefix's wine
# server is ended with the program, so that the next program starts with its own display.
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# wine turns Windows names into Unix ones through the locale's character set.
export LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    wineserver -k >/dev/null 2>&1
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
for _ in $(seq 100); do # up to 10 s
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

# wine's server and its service processes outlive the program; started here first, away from
# the program's output, they do not keep ctest waiting for it to close.
wineserver -p10 </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1
# Without a window manager on the display, wine draws the windows' frames and title bars, with
# its own fonts (the title bar's symbols among them), which the prefix is given once.
if [ ! -e "$prefix/.window-ready" ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    [ -d /usr/share/wine/fonts ] && ln -sf /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
    touch "$prefix/.window-ready"
fi
# The display's density (REELTUNE_DPI, 96 unless told), which wine reads at its start.
dpi=${REELTUNE_DPI:-96}
if [ "$(cat "$prefix/.window-dpi" 2>/dev/null)" != "$dpi" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        </dev/null >/dev/null 2>&1
    wineserver -k >/dev/null 2>&1
    wineserver -w
    wineserver -p10 </dev/null >/dev/null 2>&1
    echo "$dpi" >"$prefix/.window-dpi"
fi
wine "$@"
