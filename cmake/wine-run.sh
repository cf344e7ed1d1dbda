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

# wine's server and its service processes outlive the program, and would keep ctest waiting
# for the test's output to close: started here first, away from that output, they do not.
# The server stays a few seconds between tests; the first start also makes the prefix.
wineserver -p10 </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1
exec wine "$@"
