#!/usr/bin/env bash
# Installs what building, running and testing Reeltune needs on Debian 12 (run as root).
# Does nothing when everything is already there, so it is cheap to call every time.
set -euo pipefail

packages=(
    cmake g++ make git
    libgtest-dev
    libcli11-dev nlohmann-json3-dev # reeltune-cli's parser and its JSON, header-only
    qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
    qt6-translations-l10n # Qt's own Russian texts for the dialogs
    libqt6svg6 # Qt's SVG plugins: the window's icon
    ffmpeg mediainfo # the tests' DV and its check; ffmpeg also draws the installer's page picture
    python3-jsonschema # reeltune-cli's JSON checked against its schema by an independent validator
    libcli11-dev nlohmann-json3-dev # reeltune-cli: its parser and its JSON
    xvfb xauth x11-apps xdotool # xdotool: the dialogs' screenshots
    clang libclang-rt-14-dev
    dpkg-dev file desktop-file-utils libxml2-utils debootstrap x11-utils # the .deb, its test, check-clean-install.sh
    lintian appstream # Debian's and the software centres' checks of the .deb
    g++-mingw-w64-x86-64 googletest wine wine64 # the core's tests built for Windows, run under wine
    fonts-wine # the Windows window under wine: its own MS Sans Serif and the title bar's symbols
    nsis icoutils librsvg2-bin # the Windows installer, the programs' icon made from the SVG, its check
    unzip man-db # the Windows zip's check; the man page's check (man --warnings, lexgrog)
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
