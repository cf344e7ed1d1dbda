#!/bin/sh
# check_windows_zip.sh ZIP VERSION WINE_RUN PREFIX: the Windows zip holds the programs, the
# licence and the read-me and no DLL, and reeltune-cli.exe runs from the folder it is unpacked
# to, under wine.
set -eu
zip=$1 version=$2 wine_run=$3 prefix=$4
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
unzip -q "$zip" -d "$folder"
listing=$(cd "$folder" && find . -type f | sort)
echo "$listing"
for file in reeltune-cli.exe reeltune.exe reeltune-tape.exe LICENSE.txt README.txt; do
    echo "$listing" | grep -q "/$file\$" || { echo "no $file in $zip"; exit 1; }
done
readme=$(find "$folder" -name README.txt)
grep -qF 'reeltune-cli fix --timecode 10:00:00:00 --aspect 16:9 -- tape01.dv' "$readme" ||
    { echo "README.txt lacks the command line's first example"; exit 1; }
grep -q 'MIT License' "$(find "$folder" -name LICENSE.txt)" || { echo "LICENSE.txt lacks the licence"; exit 1; }
if echo "$listing" | grep -qi '\.dll$'; then
    echo "DLLs in $zip"
    exit 1
fi
program=$(cd "$folder" && find . -name reeltune-cli.exe)
# Nothing but the system's DLLs may be imported: no compiler runtime is there to be found.
if x86_64-w64-mingw32-objdump -p "$folder/$program" | grep 'DLL Name' |
    grep -vi -e kernel32 -e msvcrt -e 'api-ms-win' -e advapi32 -e user32 -e ntdll -e shell32; then
    echo "reeltune-cli.exe needs a DLL that Windows does not have"
    exit 1
fi
tape=$(cd "$folder" && find . -name reeltune-tape.exe)
if x86_64-w64-mingw32-objdump -p "$folder/$tape" | grep 'DLL Name' |
    grep -vi -e kernel32 -e msvcrt -e 'api-ms-win' -e advapi32 -e user32 -e ntdll -e shell32 \
        -e gdi32 -e comctl32 -e comdlg32 -e ole32; then
    echo "reeltune-tape.exe needs a DLL that Windows does not have"
    exit 1
fi
out=$(cd "$folder" && "$wine_run" "$prefix" "$program" --version | tr -d '\r')
echo "$out"
[ "$out" = "reeltune-cli $version" ]
