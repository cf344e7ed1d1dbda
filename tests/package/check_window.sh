#!/usr/bin/env bash
# Starts the window program under X as a desktop would and checks what docks and task bars see
# of it: its WM_CLASS is the menu entry's StartupWMClass, and its icon is the icon theme's where
# the theme has one, else the one built into the program, wherever the program is (the build
# tree, a copy in a folder of its own). With the theme's icon and a font damaged it still starts,
# with the built-in icon. On a 1366 x 768 screen it opens moved up so that it is whole on screen.
# Run under xvfb-run (one X server, no window manager).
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

# An icon theme with an icon of the program's name, as a desktop's theme may draw it in its own
# style: a plain square, so that the window's icon shows which of the two it is.
theme=$work/theme/icons/hicolor
mkdir -p "$theme/scalable/apps"
printf '%s\n' '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">' \
    '<rect width="64" height="64" fill="#c03020"/></svg>' >"$theme/scalable/apps/$id.svg"
printf '%s\n' '[Icon Theme]' 'Name=Hicolor' 'Directories=scalable/apps' '' '[scalable/apps]' \
    'Size=128' 'MinSize=8' 'MaxSize=512' 'Type=Scalable' >"$theme/index.theme"
# The same theme with the icon damaged, and a damaged font where fontconfig looks for the user's.
cp -r "$work/theme" "$work/broken"
echo 'not an SVG' >"$work/broken/icons/hicolor/scalable/apps/$id.svg"
mkdir -p "$work/home/fonts" "$work/empty"
head -c 4096 /dev/urandom >"$work/home/fonts/MS Sans Serif.ttf"
# A copy of the program in a folder of its own, with nothing beside it.
mkdir -p "$work/elsewhere"
cp "$program" "$work/elsewhere/reeltune"

# Runs the program with the given environment and prints its window's WM_CLASS, a fingerprint
# of its icon's pixels (icon=none without one) and its place (xwininfo); prints nothing when
# no window appears.
window_of() {
    local data=$1 bin=$2
    env XDG_DATA_DIRS="$data" XDG_DATA_HOME="$work/home" XDG_CACHE_HOME="$work/cache" \
        QT_QPA_PLATFORM=xcb "$bin" >"$work/program.log" 2>&1 &
    local pid=$!
    local win
    win=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n1) || true
    if [ -n "$win" ]; then
        xprop -id "$win" WM_CLASS
        # The icon may follow the window's mapping by a moment.
        local icon=none
        for _ in $(seq 50); do
            if xprop -id "$win" _NET_WM_ICON | grep -q '^_NET_WM_ICON(CARDINAL) = '; then
                icon=$(xprop -id "$win" _NET_WM_ICON | md5sum | cut -c1-32)
                break
            fi
            sleep 0.1
        done
        echo "icon=$icon"
        xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left \([XY]\): *\(.*\)/\1=\2/p'
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

wm_class=$(sed -n 's/^StartupWMClass=//p' "$source/packaging/$id.desktop")
[ -n "$wm_class" ] || fail "the menu entry has no StartupWMClass"

# The icon's fingerprint in the first check that sees it, by where it came from.
declare -A icons
check() {
    local name=$1 data=$2 bin=$3 from=$4
    local seen
    seen=$(window_of "$data" "$bin")
    if [ -z "$seen" ]; then
        fail "$name: no window appeared:"
        cat "$work/program.log" >&2
        return
    fi
    grep -q "^WM_CLASS(STRING) = \"[^\"]*\", \"$wm_class\"$" <<<"$seen" ||
        fail "$name: WM_CLASS is not the menu entry's StartupWMClass $wm_class: $(head -n1 <<<"$seen")"
    local icon
    icon=$(sed -n 's/^icon=//p' <<<"$seen")
    if [ "$icon" = none ]; then
        fail "$name: the window has no icon"
    elif [ -z "${icons[$from]:-}" ]; then
        icons[$from]=$icon
    elif [ "${icons[$from]}" != "$icon" ]; then
        fail "$name: the window's icon is not the $from one"
    fi
    # 375, 531 is designed; 768 - 284 = 484 is as far up as a 1366 x 768 screen needs.
    grep -qx 'X=375' <<<"$seen" && grep -qx 'Y=484' <<<"$seen" ||
        fail "$name: the window is not at 375, 484: $(grep '^[XY]=' <<<"$seen" | tr '\n' ' ')"
}

check "icon from the theme" "$work/theme" "$program" theme
check "no theme: the built-in icon" "$work/empty" "$program" built-in
check "a copy elsewhere: the built-in icon" "$work/empty" "$work/elsewhere/reeltune" built-in
check "icon and a font damaged" "$work/broken" "$program" built-in
[ "${icons[theme]:-}" != "${icons[built-in]:-}" ] || fail "the theme's icon did not win"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "window ok"
