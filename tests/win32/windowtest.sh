#!/bin/sh
# windowtest.sh INPUTS WINE_X_RUN PREFIX DRIVER PROGRAM CASE: one case of the Windows window's
# tests, in a folder of its own with inputs made afresh.
set -e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$1" "$work"
"$2" "$3" "$4" "$6" "$5" "$work"
