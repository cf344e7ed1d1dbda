#!/bin/sh
# check_manpage.sh PROGRAM MANPAGE VERSION: the hand-written man page is clean for man and
# lexgrog (as lintian reads it), names the program's version, and documents every long option
# of every command, as the program's own parser lists them.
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
for command in fix info verify split merge; do
    for option in $("$program" --completion-words "$command" | grep -- '^--'); do
        [ "$option" = --help ] && continue
        echo "$text" | grep -q -- "$option" || { echo "$page lacks $command $option"; missing=1; }
    done
done
exit $missing
