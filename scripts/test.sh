#!/usr/bin/env bash
# Installs what is missing, builds (a compiler warning fails the build), and runs every test,
# the virtual-display ones included.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DVELTRUNE_WERROR=ON
cd "${BUILD_DIR:-$root/build}"
ctest --output-on-failure -j2 --timeout 600
