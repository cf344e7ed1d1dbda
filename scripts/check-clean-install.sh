#!/usr/bin/env bash
# Proves that the Debian package installs with apt on a clean Debian 12 and that its window
# opens there: a minimal bookworm tree is made with debootstrap, the .deb is installed in it
# with apt-get, which must bring in all that the program needs, and the installed
# /usr/bin/reeltune is started against an Xvfb display on this machine.
#
# Usage (as root, after building): scripts/check-clean-install.sh [BUILD_DIR]
# BUILD_DIR defaults to build; the tree is made in BUILD_DIR/clean-install and is remade on
# every run. Needs the network to reach a Debian mirror: the one this machine's own apt
# takes bookworm's main from, or the one REELTUNE_DEBIAN_MIRROR names.
set -euo pipefail

cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
work=$build/clean-install

# The first URI of this machine's apt sources that serves bookworm main, in the order apt
# reads them: sources.list, then sources.list.d's one-line .list and deb822 .sources files.
apt_mirror() {
    local files=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
    local f
    for f in "${files[@]}"; do
        [ -f "$f" ] || continue
        case $f in
        *.sources)
            # Stanzas apart by blank lines; a field may go on in lines that start with a space.
            awk '
                function flush() {
                    if (types ~ /(^| )deb( |$)/ && suites ~ /(^| )bookworm( |$)/ &&
                        components ~ /(^| )main( |$)/ && tolower(enabled) != "no") {
                        split(uris, u, " ")
                        if (u[1] != "") { print u[1]; exit }
                    }
                    types = suites = components = uris = enabled = field = ""
                }
                /^[[:space:]]*#/ { next }
                /^[[:space:]]*$/ { flush(); next }
                /^[[:space:]]/ { value = $0; gsub(/^[[:space:]]+|[[:space:]]+$/, "", value); append(value); next }
                {
                    field = tolower(substr($0, 1, index($0, ":") - 1))
                    value = substr($0, index($0, ":") + 1)
                    gsub(/^[[:space:]]+|[[:space:]]+$/, "", value)
                    append(value)
                }
                function append(v) {
                    if (field == "types") types = types " " v
                    else if (field == "suites") suites = suites " " v
                    else if (field == "components") components = components " " v
                    else if (field == "uris") uris = uris " " v
                    else if (field == "enabled") enabled = v
                }
                END { flush() }
            ' "$f"
            ;;
        *)
            # deb [options] URI suite component...
            awk '
                { sub(/#.*/, "") }
                $1 == "deb" {
                    i = 2
                    if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
                    if ($(i + 1) != "bookworm") next
                    for (c = i + 2; c <= NF; c++) if ($c == "main") { print $i; exit }
                }
            ' "$f"
            ;;
        esac
    done | grep -m1 -E '^(https?|ftp|file):' || true
}

mirror=${REELTUNE_DEBIAN_MIRROR:-$(apt_mirror)}
[ -n "$mirror" ] || {
    echo "no apt source of this machine serves bookworm main: name a Debian mirror in" \
        "REELTUNE_DEBIAN_MIRROR" >&2
    exit 1
}
root=$work/bookworm

[ "$(id -u)" -eq 0 ] || { echo "run as root: debootstrap and chroot need it" >&2; exit 1; }
[ -f "$build/CPackConfig.cmake" ] || { echo "$build is not a configured build tree" >&2; exit 1; }

missing=()
command -v debootstrap >/dev/null || missing+=(debootstrap)
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xwininfo >/dev/null || missing+=(x11-utils)
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f s", b - a }'; }

mounts=()
xvfb_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true # it holds files under the mounts
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
    done
    mounts=()
}
trap cleanup EXIT

# A tree with anything still mounted in it must never be deleted: /dev would go with it.
if [ -d "$root" ]; then
    if findmnt -rn -o TARGET | grep -q "^$root/"; then
        echo "something is still mounted under $root; unmount it first" >&2
        exit 1
    fi
    rm -rf --one-file-system "$root"
fi
mkdir -p "$work"

start=$(now)
echo "== building the package"
rm -rf "$work/deb"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work/deb"/reeltune_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "cpack made no reeltune .deb" >&2; exit 1; }
version=$(dpkg-deb -f "$deb" Version)
title="Reeltune $version beta"
echo "   $(basename "$deb"), $(since "$start")"

t=$(now)
echo "== debootstrap --variant=minbase bookworm from $mirror"
if ! debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -n 20 "$work/debootstrap.log" >&2
    echo "debootstrap failed (is $mirror reachable?); full log: $work/debootstrap.log" >&2
    exit 2
fi
debootstrap_time=$(since "$t")
echo "   $debootstrap_time, $(du -sh --one-file-system "$root" | cut -f1)"

mount -t proc proc "$root/proc"
mounts+=("$root/proc")
mount --bind /dev "$root/dev"
mounts+=("$root/dev")
# On a machine where no X server has run yet the sockets' folder is not there to share.
mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mounts+=("$root/tmp/.X11-unix")

t=$(now)
echo "== apt-get install ./$(basename "$deb") in the clean tree"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
if ! { in_root apt-get update && in_root apt-get install -y "/tmp/$(basename "$deb")"; } \
    >"$work/apt.log" 2>&1; then
    tail -n 30 "$work/apt.log" >&2
    echo "apt-get could not install the package; full log: $work/apt.log" >&2
    exit 1
fi
apt_time=$(since "$t")
echo "   $apt_time, $(grep -c '^Setting up' "$work/apt.log") packages set up"
in_root dpkg-query -W -f='   installed ${Package} ${Version}\n' reeltune

# The window runs as an ordinary user, as it would from the menu.
in_root useradd --create-home viewer
user=$(in_root id -u viewer):$(in_root id -g viewer)

display=""
for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$display" ] || { echo "Xvfb did not start" >&2; exit 1; }

t=$(now)
echo "== starting /usr/bin/reeltune in the clean tree on :$display"
chroot --userspec="$user" "$root" env -i PATH=/usr/bin:/bin HOME=/home/viewer \
    DISPLAY=":$display" LANG=C.UTF-8 /usr/bin/reeltune >"$work/reeltune.log" 2>&1 &
app_pid=$!
found=""
for _ in $(seq 300); do
    if ! kill -0 "$app_pid" 2>/dev/null; then break; fi
    if xwininfo -display ":$display" -root -tree 2>/dev/null | grep -qF "\"$title\""; then
        found=yes
        break
    fi
    sleep 0.1
done
window_time=$(since "$t")
if [ -z "$found" ]; then
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "no window titled \"$title\" after $window_time" >&2
    else
        echo "reeltune ended before showing its window" >&2
    fi
    cat "$work/reeltune.log" >&2
    exit 1
fi
xwininfo -display ":$display" -root -tree | grep -F "\"$title\"" | sed 's/^ */   /'
sleep 1
kill -0 "$app_pid" 2>/dev/null || { echo "reeltune died after showing its window" >&2; cat "$work/reeltune.log" >&2; exit 1; }
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""

echo "clean install ok: debootstrap $debootstrap_time, apt-get install $apt_time," \
    "window after $window_time, $(since "$start") in all"
