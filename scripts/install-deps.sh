#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libasound2-dev libxcb1-dev libxcb-ewmh-dev libxcb-xfixes0-dev libfuse3-dev fuse3
    fonts-dejavu-core
    xvfb xauth openbox icewm trayer xterm xdotool x11-utils x11-xserver-utils wmctrl imagemagick sox
    mutter kwin-wayland xwayland qt6-wayland dbus-daemon
    man-db
    faketime locales libc-l10n tzdata
    e2fsprogs # chattr, with which the tests lock a folder for root too
)
# From Debian 13 on: docking on Wayland itself (layer-shell-qt, for Qt 6 from then on), and
# the compositors and the screenshot tool its tests run under.
. /etc/os-release
if [ "${VERSION_ID%%.*}" -ge 13 ] 2>/dev/null; then
    packages+=(liblayershellqtinterface-dev libwayland-dev sway labwc grim wlrctl)
fi
# A script that needs more names it (scripts/fuzz.sh: clang and its fuzzer runtime).
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

# The locales that the tests of names and system messages run under: Turkish, whose "I" has no
# ASCII lower case, and German, whose system messages are translated.
for locale in tr_TR de_DE; do
    locale -a 2>/dev/null | grep -qx "$locale.utf8" ||
        $sudo localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
done
