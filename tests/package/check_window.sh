#!/usr/bin/env bash
# Starts the window program under X as a desktop would and checks what docks and task bars see
# of it: its WM_CLASS is the menu entry's StartupWMClass, and its icon comes from the icon theme
# or from the SVG installed beside the program. With the icon missing, or the icon and a font
# damaged, it still starts, with the system's default icon. On a 1366 x 768 screen it opens
# moved up so that it is whole on screen. Run under xvfb-run (one X server, no window manager).
# Usage: check_window.sh PROGRAM SOURCE_DIR
set -euo pipefail

program=$1
source=$2
id=org.reeltune.Reeltune
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# An icon theme with the program's icon, as /usr/share holds it once the package is installed.
theme=$work/theme/icons/hicolor
mkdir -p "$theme/scalable/apps"
cp "$source/packaging/$id.svg" "$theme/scalable/apps/"
printf '%s\n' '[Icon Theme]' 'Name=Hicolor' 'Directories=scalable/apps' '' '[scalable/apps]' \
    'Size=128' 'MinSize=8' 'MaxSize=512' 'Type=Scalable' >"$theme/index.theme"
# The same theme with the icon damaged, and a damaged font where fontconfig looks for the user's.
cp -r "$work/theme" "$work/broken"
echo 'not an SVG' >"$work/broken/icons/hicolor/scalable/apps/$id.svg"
mkdir -p "$work/home/fonts" "$work/empty"
head -c 4096 /dev/urandom >"$work/home/fonts/MS Sans Serif.ttf"
# A copy of the program in a prefix of its own, its SVG beside it, as `make install` lays it.
mkdir -p "$work/prefix/bin" "$work/prefix/share/icons/hicolor/scalable/apps"
cp "$program" "$work/prefix/bin/reeltune"
cp "$source/packaging/$id.svg" "$work/prefix/share/icons/hicolor/scalable/apps/"

# Runs the program with the given environment and prints its window's properties (xprop) and
# place (xwininfo); prints nothing when no window appears.
window_of() {
    local data=$1 bin=$2
    env XDG_DATA_DIRS="$data" XDG_DATA_HOME="$work/home" XDG_CACHE_HOME="$work/cache" \
        QT_QPA_PLATFORM=xcb "$bin" >"$work/program.log" 2>&1 &
    local pid=$!
    local win
    win=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n1) || true
    if [ -n "$win" ]; then
        xprop -id "$win" WM_CLASS _NET_WM_ICON | head -n2
        xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left \([XY]\): *\(.*\)/\1=\2/p'
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

wm_class=$(sed -n 's/^StartupWMClass=//p' "$source/packaging/$id.desktop")
[ -n "$wm_class" ] || fail "the menu entry has no StartupWMClass"

check() {
    local name=$1 data=$2 bin=$3 icon=$4
    local seen
    seen=$(window_of "$data" "$bin")
    if [ -z "$seen" ]; then
        fail "$name: no window appeared:"
        cat "$work/program.log" >&2
        return
    fi
    grep -q "^WM_CLASS(STRING) = \"[^\"]*\", \"$wm_class\"$" <<<"$seen" ||
        fail "$name: WM_CLASS is not the menu entry's StartupWMClass $wm_class: $(head -n1 <<<"$seen")"
    if [ "$icon" = icon ]; then
        grep -q '^_NET_WM_ICON(CARDINAL) = ' <<<"$seen" || fail "$name: the window has no icon"
    else
        grep -q '^_NET_WM_ICON:  not found' <<<"$seen" || fail "$name: the window has an icon"
    fi
    # 375, 531 is designed; 768 - 284 = 484 is as far up as a 1366 x 768 screen needs.
    grep -qx 'X=375' <<<"$seen" && grep -qx 'Y=484' <<<"$seen" ||
        fail "$name: the window is not at 375, 484: $(grep '^[XY]=' <<<"$seen" | tr '\n' ' ')"
}

check "icon from the theme" "$work/theme" "$program" icon
check "icon beside the program" "$work/empty" "$work/prefix/bin/reeltune" icon
check "icon missing" "$work/empty" "$program" none
check "icon and a font damaged" "$work/broken" "$program" none

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "window ok"
