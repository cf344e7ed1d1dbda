#!/bin/sh
# check_resources.sh VERSION EXE...: each Windows program carries what Explorer shows: the
# program's icon as its first icon group (16 to 256 pixels), a version resource with the
# project's version, name, authors and licence, and for each window a manifest that asks for
# per-monitor DPI awareness. Read back with icoutils, apart from the build that made them.
set -eu
version=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$exe: $*"; exit 1; }
for exe in "$@"; do
    name=$(basename "$exe")
    first=$(wrestool -l --type=14 "$exe" | head -n1)
    echo "$first" | grep -q -- '--name=1 ' || fail "the first icon group is not the program's: $first"
    wrestool -x --type=14 --name=1 -o "$work/icon.ico" "$exe"
    sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
    [ "$sizes" = "16 24 32 48 256 " ] || fail "icon sizes: $sizes"

    # The version resource's strings, as UTF-16 key and value pairs.
    strings=$(wrestool -x --raw --type=16 "$exe" | iconv -f UTF-16LE -t UTF-8 -c | tr -d '\000')
    for pair in "FileVersion$version" "ProductVersion$version" "ProductNameReeltune" \
        "CompanyNameThe Reeltune authors" "OriginalFilename$name" \
        "LegalCopyrightCopyright (c) 2026 The Reeltune authors. MIT License" "FileDescription"; do
        echo "$strings" | grep -qF "$pair" || fail "no $pair in the version resource"
    done
    # The fixed part, which Explorer shows as the file version: after its signature FEEF04BD,
    # the structure's version, then the file's and the product's as four 16-bit parts each.
    fixed=$(wrestool -x --raw --type=16 "$exe" | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
at = data.index(struct.pack("<I", 0xFEEF04BD))
ms, ls, pms, pls = struct.unpack_from("<4I", data, at + 8)
print("%d.%d.%d.%d %d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF,
                                   pms >> 16, pms & 0xFFFF, pls >> 16, pls & 0xFFFF))')
    [ "$fixed" = "$version $version" ] || fail "fixed file and product versions: $fixed"

    if [ "$name" = reeltune.exe ] || [ "$name" = reeltune-tape.exe ]; then
        manifest=$(wrestool -x --raw --type=24 "$exe")
        for setting in '>true/pm</dpiAware>' '>PerMonitorV2, PerMonitor</dpiAwareness>'; do
            echo "$manifest" | grep -qF "$setting" || fail "the manifest lacks $setting"
        done
    fi
    echo "$name: icon $sizes, version $fixed"
done
