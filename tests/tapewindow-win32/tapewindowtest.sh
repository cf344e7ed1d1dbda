#!/bin/sh
# tapewindowtest.sh INPUTS WINE_X_RUN PREFIX TESTS CASE CLI TAPE: one case of the Windows tape
# window's tests, in a folder of its own with inputs made afresh.
set -e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$1" "$work"
"$2" "$3" "$4" "$5" "$work" "$6" "$7"
