#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks what a user would get from it: the
# program (and reeltune-cli, when the build packages it), the menu entry, the icon, the
# AppStream metadata, the manual pages, the copyright and the changelog, and nothing else;
# a package lintian accepts without an error or a warning; metadata appstreamcli and
# desktop-file-validate accept; and Depends that cover every library the programs link, so
# apt brings in the Qt the window needs, and Qt's Russian texts.
# The tape window, when the build has it, brings its own program, menu entry, icon, AppStream
# component and manual page.
# Usage: check_deb.sh BUILD_DIR CPACK VERSION with-cli|without-cli [with-tape|without-tape]
set -euo pipefail

build=$1
cpack=$2
version=$3
cli=$4
tape=${5:-without-tape}
source=$(cd "$(dirname "$0")/../.." && pwd)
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

# The contents: exactly these files (folders aside), the programs executable by everyone.
id=org.reeltune.Reeltune
bin=./usr/bin/reeltune
entry=./usr/share/applications/$id.desktop
icon=./usr/share/icons/hicolor/scalable/apps/$id.svg
metainfo=./usr/share/metainfo/$id.metainfo.xml
doc=./usr/share/doc/reeltune
man1=./usr/share/man/man1
programs=("$bin")
expected=("$bin" "$entry" "$icon" "$metainfo" "$man1/reeltune.1.gz" "$doc/copyright"
    "$doc/changelog.gz")
case $cli in
with-cli)
    programs+=(./usr/bin/reeltune-cli)
    expected+=(./usr/bin/reeltune-cli "$man1/reeltune-cli.1.gz"
        ./usr/share/bash-completion/completions/reeltune-cli)
    ;;
without-cli) ;;
*)
    echo "the fourth argument is with-cli or without-cli, not '$cli'" >&2
    exit 1
    ;;
esac
if [ "$tape" = with-tape ]; then
    tape_id=org.reeltune.ReeltuneTape
    programs+=(./usr/bin/reeltune-tape)
    expected+=(./usr/bin/reeltune-tape "$man1/reeltune-tape.1.gz"
        ./usr/share/applications/$tape_id.desktop
        ./usr/share/icons/hicolor/scalable/apps/$tape_id.svg
        ./usr/share/metainfo/$tape_id.metainfo.xml)
fi
dpkg-deb -c "$deb" >"$work/contents.txt"
files=$(awk '$1 !~ /^d/ { print $6 }' "$work/contents.txt" | sort)
expected_files=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$files" != "$expected_files" ]; then
    fail "the package holds other files than expected (< expected, > packaged):"
    diff <(echo "$expected_files") <(echo "$files") >&2 || true
fi
for program in "${programs[@]}"; do
    awk -v f="$program" '$6 == f && $1 != "-rwxr-xr-x" { bad = 1 } END { exit bad }' \
        "$work/contents.txt" || fail "$program is not mode 755"
done
awk '$2 != "root/root" { bad = 1 } END { exit bad }' "$work/contents.txt" ||
    fail "files not owned by root"

# Debian's own judgement of the package. Any error or warning fails; an override, if one is
# ever needed, belongs in usr/share/lintian/overrides/reeltune with a comment giving the reason.
if lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1; then
    grep -E '^[EWIPX]: ' "$work/lintian.log" || true
else
    fail "lintian finds errors or warnings:"
    grep -vx 'running with root privileges is not recommended!' "$work/lintian.log" >&2 || true
fi

root=$work/root
dpkg-deb -x "$deb" "$root"

# The menu entry: valid, starts the packaged program with the packaged icon, offers search
# words in English and Russian, and promises no file opening, since the program takes no
# command line.
if [ -f "$root/$entry" ]; then
    validate=$(desktop-file-validate "$root/$entry" 2>&1) || fail "desktop-file-validate rejects the entry"
    [ -z "$validate" ] || { fail "desktop-file-validate complains:"; echo "$validate" >&2; }
    ! grep -q '^MimeType=' "$root/$entry" || fail "the entry declares MimeType"
    exec_line=$(grep '^Exec=' "$root/$entry" || true)
    [ "$exec_line" = "Exec=reeltune" ] || fail "the entry's Exec is '$exec_line', not Exec=reeltune"
    icon_name=$(sed -n 's/^Icon=//p' "$root/$entry")
    [ "$icon_name" = "$(basename "$icon" .svg)" ] || fail "the entry's Icon '$icon_name' is not the packaged icon"
    grep -q '^Keywords=.*timecode' "$root/$entry" || fail "the entry has no English Keywords"
    grep -q '^Keywords\[ru\]=.*таймкод' "$root/$entry" || fail "the entry has no Russian Keywords"
    # What X shows as the window's class (check_window.sh compares it with the window itself).
    grep -qx 'StartupWMClass=Reeltune' "$root/$entry" || fail "the entry's StartupWMClass is not Reeltune"
fi

# The tape window's entry: valid, starting the packaged program on the files it is given,
# with its own icon; its AppStream component valid too (validate-tree below sees both).
if [ "$tape" = with-tape ]; then
    tape_entry=$root/usr/share/applications/$tape_id.desktop
    validate=$(desktop-file-validate "$tape_entry" 2>&1) || fail "desktop-file-validate rejects the tape entry"
    [ -z "$validate" ] || { fail "desktop-file-validate complains of the tape entry:"; echo "$validate" >&2; }
    grep -qx 'Exec=reeltune-tape %F' "$tape_entry" || fail "the tape entry does not start reeltune-tape on its files"
    grep -qx "Icon=$tape_id" "$tape_entry" || fail "the tape entry's icon is not its own"
    appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$tape_id.metainfo.xml" \
        >"$work/appstream-tape.log" 2>&1 ||
        { fail "appstreamcli validate finds errors or warnings in the tape component:"; cat "$work/appstream-tape.log" >&2; }
fi

# The AppStream metadata software centres list the program from: no error or warning from
# appstreamcli, neither in the file alone nor against the installed tree (the entry it
# launches, the icon), and the package's version as its newest release.
if [ -f "$root/$metainfo" ]; then
    appstreamcli validate --no-net --explain "$root/$metainfo" >"$work/appstream.log" 2>&1 ||
        { fail "appstreamcli validate finds errors or warnings:"; cat "$work/appstream.log" >&2; }
    appstreamcli validate-tree --no-net --explain "$root" >"$work/appstream-tree.log" 2>&1 ||
        { fail "appstreamcli validate-tree finds errors or warnings:"; cat "$work/appstream-tree.log" >&2; }
    release=$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$root/$metainfo")
    [ "$release" = "$version" ] || fail "the metainfo's newest release is '$release', not $version"
    for lang in en ru; do
        if [ $lang = en ]; then which='not(@xml:lang)'; else which="@xml:lang='$lang'"; fi
        [ -n "$(xmllint --xpath "string(/component/summary[$which])" "$root/$metainfo")" ] &&
            [ -n "$(xmllint --xpath "string(/component/description/p[$which])" "$root/$metainfo")" ] ||
            fail "the metainfo lacks a summary or a description in '$lang'"
    done
fi

# The changelog: Debian's format, its newest entry this version. The copyright: the licence
# of the sources, word for word.
if [ -f "$root/$doc/changelog.gz" ]; then
    zcat "$root/$doc/changelog.gz" >"$work/changelog"
    changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version) ||
        fail "dpkg-parsechangelog cannot read changelog.gz"
    [ "$changelog_version" = "$version" ] || fail "the changelog's newest entry is '$changelog_version', not $version"
fi
if [ -f "$root/$doc/copyright" ]; then
    licence_text=$(sed -n '/^Permission/,$p' "$source/LICENSE")
    packaged_text=$(sed -n '/^License: Expat$/,$p' "$root/$doc/copyright" | sed -n '/^ Permission/,$p' |
        sed 's/^ //; s/^\.$//')
    [ "$licence_text" = "$packaged_text" ] || fail "the copyright's licence text is not that of LICENSE"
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

# The programs: stripped, every library they need found, and each of those libraries' Debian
# packages named in Depends (for the window the Qt 6 ones and the C and C++ runtimes among
# them); and Qt's Russian texts, which the window loads, named too.
depends=$(dpkg-deb -f "$deb" Depends)
depend_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g; s/:.*//' | sort -u)
grep -qxF qt6-translations-l10n <<<"$depend_names" || fail "Depends lacks qt6-translations-l10n"
# The window's icon is an SVG, drawn by Qt's SVG plugins.
[ "$(dpkg-deb -f "$deb" Recommends)" = libqt6svg6 ] || fail "Recommends is not libqt6svg6"
for program in "${programs[@]}"; do
    [ -f "$root/$program" ] || continue
    file -b "$root/$program" | grep -q 'ELF.*, stripped' || fail "$program is not a stripped ELF"
    ldd_out=$(ldd "$root/$program" 2>&1) || fail "ldd cannot read $program"
    if grep -q 'not found' <<<"$ldd_out"; then
        fail "libraries $program needs are not found:"
        grep 'not found' <<<"$ldd_out" >&2
    fi
    needed=$(readelf -d "$root/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    [ -n "$needed" ] || fail "readelf finds no NEEDED libraries in $program"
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
            fail "no Debian package owns $lib (${path:-unresolved}), which $program needs"
            continue
        fi
        owners+=("$owner")
        grep -qxF "$owner" <<<"$depend_names" || fail "Depends lacks $owner, which provides $lib"
    done
    if [ "$program" = "$bin" ]; then
        for must in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
            printf '%s\n' "${owners[@]}" | grep -qxF "$must" ||
                fail "the window does not link a library from $must"
        done
    fi
done
echo "Depends: $depends"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed on $deb" >&2
    exit 1
fi
echo "package ok: $deb"
