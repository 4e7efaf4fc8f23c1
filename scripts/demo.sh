#!/usr/bin/env bash
# Installs what is missing, builds, lays out the demo news network and starts the programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
echo "The programs are built in ${BUILD_DIR:-$root/build}/bin."
