#!/usr/bin/env bash
# Builds the Debian package into ./build-package (or the folder in PACKAGE_BUILD_DIR), the
# programs installed under /usr and built with Debian's hardening flags. Arguments go to CMake,
# such as -DVELTRUNE_VERSION_SUFFIX=+site1 or -DVELTRUNE_SHIPPED_CONFIG_DIR=/path/to/defaults.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PACKAGE_BUILD_DIR:-$root/build-package}
"$root/scripts/install-deps.sh"
command -v dpkg-shlibdeps >/dev/null || {
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        dpkg-dev file
}
# FORTIFY comes in CPPFLAGS, which CMake does not read; BIND_NOW in LDFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DVELTRUNE_BUILD_TESTS=OFF -DVELTRUNE_BUILD_BENCH=OFF "$@" >/dev/null
cmake --build "$build" -j2
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/*.deb
