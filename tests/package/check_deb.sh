#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks what a user would get from it: only
# the program, its menu entry and its icon; an entry the desktop accepts; and Depends that
# cover every library the program links, so apt brings in the Qt the window needs.
# Usage: check_deb.sh BUILD_DIR CPACK VERSION
set -euo pipefail

build=$1
cpack=$2
version=$3
work=$build/package-check
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not make the package" >&2
    exit 1
fi

deb=$work/reeltune_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
    echo "FAIL: no $(basename "$deb"); cpack made:" >&2
    find "$work" -maxdepth 1 -name '*.deb' >&2
    exit 1
fi
[ "$(dpkg-deb -f "$deb" Package)" = reeltune ] || fail "package name is not reeltune"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
[ "$(dpkg-deb -f "$deb" Section)" = video ] || fail "section is not video"

# The contents: exactly these files (folders aside), the program executable by everyone.
bin=./usr/bin/reeltune
entry=./usr/share/applications/reeltune.desktop
icon=./usr/share/icons/hicolor/scalable/apps/reeltune.svg
dpkg-deb -c "$deb" >"$work/contents.txt"
files=$(awk '$1 !~ /^d/ { print $6 }' "$work/contents.txt" | sort)
expected=$(printf '%s\n' "$bin" "$entry" "$icon" | sort)
if [ "$files" != "$expected" ]; then
    fail "the package holds other files than the program, its entry and its icon:"
    diff <(echo "$expected") <(echo "$files") >&2 || true
fi
awk -v f="$bin" '$6 == f && $1 != "-rwxr-xr-x" { bad = 1 } END { exit bad }' \
    "$work/contents.txt" || fail "$bin is not mode 755"
awk '$2 != "root/root" { bad = 1 } END { exit bad }' "$work/contents.txt" ||
    fail "files not owned by root"

root=$work/root
dpkg-deb -x "$deb" "$root"

# The menu entry: valid, starts the packaged program with the packaged icon, and promises no
# file opening, since the program takes no command line.
if [ -f "$root/$entry" ]; then
    validate=$(desktop-file-validate "$root/$entry" 2>&1) || fail "desktop-file-validate rejects the entry"
    [ -z "$validate" ] || { fail "desktop-file-validate complains:"; echo "$validate" >&2; }
    ! grep -q '^MimeType=' "$root/$entry" || fail "the entry declares MimeType"
    exec_line=$(grep '^Exec=' "$root/$entry" || true)
    [ "$exec_line" = "Exec=reeltune" ] || fail "the entry's Exec is '$exec_line', not Exec=reeltune"
    icon_name=$(sed -n 's/^Icon=//p' "$root/$entry")
    [ "$icon_name" = "$(basename "$icon" .svg)" ] || fail "the entry's Icon '$icon_name' is not the packaged icon"
fi

# The icon: well-formed XML whose root is an SVG element with a viewBox to scale from.
if [ -f "$root/$icon" ]; then
    if xmllint --noout "$root/$icon"; then
        [ "$(xmllint --xpath 'local-name(/*)' "$root/$icon")" = svg ] &&
            [ "$(xmllint --xpath 'namespace-uri(/*)' "$root/$icon")" = http://www.w3.org/2000/svg ] ||
            fail "the icon's root is not an SVG element"
        [ -n "$(xmllint --xpath 'string(/*/@viewBox)' "$root/$icon")" ] || fail "the icon has no viewBox"
    else
        fail "the icon is not well-formed XML"
    fi
fi

# The program: stripped, every library it needs found, and each of those libraries' Debian
# packages named in Depends (the Qt 6 ones and the C and C++ runtimes among them).
if [ -f "$root/$bin" ]; then
    file -b "$root/$bin" | grep -q 'ELF.*, stripped' || fail "the packaged program is not a stripped ELF"
    ldd_out=$(ldd "$root/$bin" 2>&1) || fail "ldd cannot read the packaged program"
    if grep -q 'not found' <<<"$ldd_out"; then
        fail "libraries the packaged program needs are not found:"
        grep 'not found' <<<"$ldd_out" >&2
    fi

    depends=$(dpkg-deb -f "$deb" Depends)
    depend_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g; s/:.*//' | sort -u)
    needed=$(readelf -d "$root/$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    [ -n "$needed" ] || fail "readelf finds no NEEDED libraries"
    owners=()
    for lib in $needed; do
        path=$(awk -v l="$lib" '$1 == l && $2 == "=>" { print $3 }' <<<"$ldd_out")
        owner=""
        # Debian 12 registers libraries under /lib or /usr/lib; ldd may name either.
        for candidate in "$path" "/usr$path" "${path#/usr}"; do
            [ -n "$candidate" ] || continue
            owner=$(dpkg -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1) && [ -n "$owner" ] && break
        done
        if [ -z "$owner" ]; then
            fail "no Debian package owns $lib (${path:-unresolved})"
            continue
        fi
        owners+=("$owner")
        grep -qxF "$owner" <<<"$depend_names" || fail "Depends lacks $owner, which provides $lib"
    done
    for must in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
        printf '%s\n' "${owners[@]}" | grep -qxF "$must" ||
            fail "the program does not link a library from $must"
    done
    echo "Depends: $depends"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed on $deb" >&2
    exit 1
fi
echo "package ok: $deb"
