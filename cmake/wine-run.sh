#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows test program under wine, in a wine
# prefix of the build's own, quietly and without opening any window.
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# wine turns Windows names into Unix ones through the locale's character set: without UTF-8
# a Cyrillic or Japanese file name could not be made at all.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# wine's server and its service processes outlive the program and would keep hold of its
# output: ctest would then wait for them before it counted the test done. So the program
# writes to files, shown once it ends, and the server stays a few seconds between tests.
out=$(mktemp) && err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
wineserver -p10 </dev/null >/dev/null 2>&1
# The first start makes the prefix and says that there is no 32-bit wine, which is not needed.
[ -d "$prefix" ] || wine wineboot --init </dev/null >/dev/null 2>&1
wine "$@" </dev/null >"$out" 2>"$err"
status=$?
cat "$out"
cat "$err" >&2
exit $status
