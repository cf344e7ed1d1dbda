#!/bin/sh
# check_manpage.sh PROGRAM MANPAGE VERSION: the hand-written man page is clean for man and
# lexgrog (as lintian reads it), names the program's version, and documents every option
# that `fix --help` lists.
set -eu
program=$1 page=$2 version=$3
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    echo "man warns: $warnings"
    exit 1
fi
lexgrog "$page"
grep -q "^\.TH REELTUNE-CLI 1 \"[^\"]*\" \"Reeltune $version\"" "$page" ||
    { echo "$page does not name version $version"; exit 1; }
text=$(man -l "$page" 2>/dev/null | col -b)
missing=0
for option in $("$program" fix --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    [ "$option" = --help ] && continue
    echo "$text" | grep -q -- "$option" || { echo "$page lacks $option"; missing=1; }
done
exit $missing
