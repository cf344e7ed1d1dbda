#!/bin/sh
# check_installer.sh INSTALLER WINE_RUN: the installer run silently (/S) in a fresh wine prefix
# puts the programs, the licence and the read-me into Program Files, a Start menu entry and an
# uninstall entry in Apps; the uninstaller, silently too, takes all of them away again.
set -eu
installer=$1 wine_run=$2
work=$(mktemp -d)
prefix=$work/prefix
export WINEPREFIX="$prefix" WINEDEBUG=-all
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
folder="$prefix/drive_c/Program Files/Reeltune"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Reeltune'
fail() { echo "$*"; exit 1; }

"$wine_run" "$prefix" "$installer" /S
wineserver -w
for file in reeltune.exe reeltune-cli.exe LICENSE.txt README.txt Uninstall.exe; do
    [ -f "$folder/$file" ] || fail "no $file in Program Files\\Reeltune"
done
menu=$(find "$prefix/drive_c" -path '*Start Menu/Programs*' -name 'Reeltune.lnk')
[ -n "$menu" ] || fail "no Start menu entry"
echo "Start menu: ${menu#"$prefix/"}"
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
printf "%s\n" "$entry"
for value in 'DisplayName.*Reeltune' 'DisplayVersion.*0\.0\.2\.0' 'Publisher.*The Reeltune authors' \
    'DisplayIcon.*reeltune\.exe' 'UninstallString.*Uninstall\.exe'; do
    printf "%s\n" "$entry" | grep -q "$value" || fail "the uninstall entry lacks $value"
done

# The uninstaller copies itself away to be able to delete its own file; wineserver -w waits
# for that copy too.
"$wine_run" "$prefix" "$folder/Uninstall.exe" /S
wineserver -w
[ ! -e "$folder" ] || fail "left in Program Files: $(ls "$folder")"
[ -z "$(find "$prefix/drive_c" -path '*Start Menu/Programs*' -name 'Reeltune*')" ] ||
    fail "the Start menu entry left"
if wine reg query "$key" >/dev/null 2>&1; then
    fail "the uninstall entry left"
fi
echo "installed and uninstalled"
