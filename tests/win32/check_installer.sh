#!/bin/sh
# check_installer.sh INSTALLER VERSION: the installer as a Windows user meets it, in a fresh wine
# prefix on a display of its own. It carries the programs' icon and version information. Run
# silently (/S) it puts the programs, the licence and the read-me into Program Files, a Start
# menu entry with its program's icon for each window, each starting its window, and an entry in
# Apps with the values Windows' own installers write; the machine's PATH is left alone. Run
# again with /ADDTOPATH over that installation, it replaces it and adds the folder to the PATH
# once. The uninstaller, silently too, takes all of it away again, the folder out of the PATH
# with every other entry kept, and leaves nothing of ours in the registry.
set -eu
installer=$1 version=$2
work=$(mktemp -d)
prefix=$work/prefix
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
fail() { echo "FAIL: $*"; exit 1; }
for _ in $(seq 100); do # up to 10 s
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=$(head -n1 "$work/display")
export DISPLAY=":$display"
# wine's server and its service processes outlive each program: started away from the test's
# output, they do not keep ctest waiting for it to close. The first start makes the prefix.
wine wineboot </dev/null >/dev/null 2>&1
wineserver -w
wineserver -p10 </dev/null >/dev/null 2>&1
run() { wine "$@" </dev/null >/dev/null 2>&1; wineserver -w; wineserver -p10 </dev/null >/dev/null 2>&1; }
reg_value() { # KEY NAME: the value's type and data, as reg prints them
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *//p"
}

folder="$prefix/drive_c/Program Files/Reeltune"
windows_folder='C:\Program Files\Reeltune'
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Reeltune'
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'

# The installer's own icon (the programs') and version information, as Explorer shows them.
wrestool -x --type=14 -o "$work/installer.ico" "$installer" 2>/dev/null
sizes=$(icotool -l "$work/installer.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
[ "$sizes" = "16 24 32 48 256 " ] || fail "the installer's icon is not the programs': $sizes"
strings=$(wrestool -x --raw --type=16 "$installer" | iconv -f UTF-16LE -t UTF-8 -c | tr -d '\000')
for pair in "ProductNameReeltune" "ProductVersion$version" "FileVersion$version" \
    "CompanyNameThe Reeltune authors" "LegalCopyrightCopyright (c) 2026 The Reeltune authors"; do
    echo "$strings" | grep -qF "$pair" || fail "no $pair in the installer's version information"
done

# A PATH with entries of every kind the user may have: one to be expanded, an empty one.
wine reg add "$environment" /v Path /t REG_EXPAND_SZ /f \
    /d 'C:\windows\system32;C:\windows;%SystemRoot%\Tools;;D:\Tools\Other Folder' \
    </dev/null >/dev/null 2>&1
path_before=$(reg_value "$environment" Path)

run "$installer" /S
for file in reeltune.exe reeltune-tape.exe reeltune-cli.exe LICENSE.txt README.txt Uninstall.exe; do
    [ -f "$folder/$file" ] || fail "no $file in Program Files\\Reeltune"
done
[ "$(reg_value "$environment" Path)" = "$path_before" ] || fail "the PATH changed without /ADDTOPATH"

# The uninstall entry.
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
printf "%s\n" "$entry"
size=$(du -sk "$folder" | cut -f1)
for value in "DisplayName REG_SZ Reeltune" "DisplayVersion REG_SZ $version" \
    "Publisher REG_SZ The Reeltune authors" "DisplayIcon REG_SZ $windows_folder\\reeltune.exe,0" \
    "InstallLocation REG_SZ $windows_folder" "UninstallString REG_SZ \"$windows_folder\\Uninstall.exe\"" \
    "NoModify REG_DWORD 0x1" "NoRepair REG_DWORD 0x1"; do
    printf "%s\n" "$entry" | sed 's/^ *//; s/    */ /g' | grep -qxF "$value" ||
        fail "the uninstall entry lacks $value"
done
estimated=$(printf "%s\n" "$entry" | sed -n 's/^ *EstimatedSize *REG_DWORD *//p')
[ -n "$estimated" ] && [ $((estimated)) -ge $((size / 2)) ] && [ $((estimated)) -le $((size * 2)) ] ||
    fail "EstimatedSize $estimated KB for $size KB installed"

# The Start menu's two entries, each with its program's icon, each starting its window.
menus=$(find "$prefix/drive_c" -path '*Start Menu/Programs*' -iname '*.lnk' | sort)
[ "$(printf "%s\n" "$menus" | sed 's|.*/||' | tr '\n' '|')" = "Reeltune Tapes.lnk|Reeltune.lnk|" ] ||
    fail "the Start menu holds more or other than Reeltune.lnk and Reeltune Tapes.lnk: $menus"
entry_starts() { # LINK PROGRAM TITLE: the entry names the program and its icon, and starts it
    menu=$(printf "%s\n" "$menus" | grep -F "/$1")
    echo "Start menu: ${menu#"$prefix/"}"
    # The shell link's flags (at byte 20): 0x40 says it names an icon.
    flags=$(od -An -tu4 -j20 -N4 "$menu" | tr -d ' ')
    [ $((flags & 0x40)) -ne 0 ] || fail "the Start menu entry $1 names no icon"
    # The target's name, in the link's UTF-16 strings at whatever byte they start, or its ANSI one.
    { strings -a -el "$menu"; strings -a "$menu"; } | grep -qF "$windows_folder\\$2" ||
        fail "the Start menu entry $1 does not name the program $2"
    wine start /unix "$menu" </dev/null >/dev/null 2>&1 &
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "$3" 2>/dev/null |
        head -n1) || true
    [ -n "$window" ] || fail "no window from the Start menu entry $1"
    xprop -id "$window" _NET_WM_ICON | grep -q '^_NET_WM_ICON(CARDINAL) = ' ||
        fail "the window started from the Start menu entry $1 has no icon"
    echo "started from the Start menu: window $window with its icon"
    wineserver -k
    wineserver -w
    wineserver -p10 </dev/null >/dev/null 2>&1
}
entry_starts Reeltune.lnk reeltune.exe '^Reeltune [0-9.]+ beta$'
entry_starts 'Reeltune Tapes.lnk' reeltune-tape.exe '^Reeltune .+ tapes$'

# Again, over the first installation, with the PATH.
run "$installer" /S /ADDTOPATH
[ -f "$folder/reeltune.exe" ] || fail "no reeltune.exe after installing again"
[ "$(reg_value "$environment" Path)" = "$path_before;$windows_folder" ] ||
    fail "the PATH with /ADDTOPATH: $(reg_value "$environment" Path)"
[ "$(find "$prefix/drive_c" -path '*Start Menu/Programs*' -iname '*.lnk' | wc -l)" -eq 2 ] ||
    fail "the Start menu after installing again: $(find "$prefix/drive_c" -path '*Start Menu*' -iname '*.lnk')"

# The uninstaller copies itself away to be able to delete its own file; run() waits for that
# copy too.
run "$folder/Uninstall.exe" /S
[ ! -e "$folder" ] || fail "left in Program Files: $(ls "$folder")"
[ -z "$(find "$prefix/drive_c" -path '*Start Menu/Programs*' -iname '*Reeltune*')" ] ||
    fail "the Start menu entry left"
[ "$(reg_value "$environment" Path)" = "$path_before" ] ||
    fail "the PATH after uninstalling: $(reg_value "$environment" Path)"
for left in "$key" 'HKLM\Software\The Reeltune authors'; do
    ! wine reg query "$left" >/dev/null 2>&1 || fail "left in the registry: $left"
done
wineserver -k
wineserver -w
# Nothing of ours in the registry's files, apart from what wine itself keeps of the programs
# it ran (the shell's cache of their names).
if grep -i 'reeltune' "$prefix/system.reg" "$prefix/user.reg" | grep -viE 'MuiCache|\.exe\.FriendlyAppName|\.exe\.ApplicationCompany'; then
    fail "the registry still names Reeltune"
fi
echo "installed, started, installed again with the PATH and uninstalled"
