#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows test program under wine, in a wine
# prefix of the build's own, quietly and without opening any window.
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# wine's server and its service processes outlive the program and would keep hold of its
# output: ctest would then wait for them before it counted the test done. So the program
# writes to files, shown once it ends, and the server stays a few seconds between tests.
out=$(mktemp) && err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
wineserver -p10 </dev/null >/dev/null 2>&1
wine "$@" </dev/null >"$out" 2>"$err"
status=$?
cat "$out"
cat "$err" >&2
exit $status
