#!/usr/bin/env bash
# Runs every benchmark and prints their figures one after another, so a release can be
# compared with the last one: reload (collection and composition), manager listing, and
# scrolling (frames, CPU, memory) of the real ticker on a virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DVELTRUNE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target ticker_core_bench ticker_share_requests_bench ticker_office_scale_bench ticker_reload_ui_bench ticker_many_items_bench manager_bench Veltrune

section() { printf '\n== %s ==\n' "$1"; }
section "Reload: 10 news folders, 2000 current items"
QT_QPA_PLATFORM=offscreen "$build/bench/ticker_core_bench" 2>/dev/null
section "File server requests: 10 news folders of 2000 items on a FUSE share"
VELTRUNE_BIN_DIR="$build/bin" QT_QPA_PLATFORM=offscreen "$build/bench/ticker_share_requests_bench" 2>/dev/null
section "An office on one file server: requests per desk for each event, and a login storm"
VELTRUNE_BIN_DIR="$build/bin" QT_QPA_PLATFORM=offscreen "$build/bench/ticker_office_scale_bench" 2>/dev/null
section "The bar during a reload: 10 news folders, 2000 items, one folder on a FUSE share"
VELTRUNE_BIN_DIR="$build/bin" "$build/bench/ticker_reload_ui_bench" 2>/dev/null
section "Collection: one news folder of up to 100,000 items"
QT_QPA_PLATFORM=offscreen "$build/bench/ticker_many_items_bench" 2>/dev/null
section "Manager: listing a folder of 2000 items"
QT_QPA_PLATFORM=offscreen "$build/bench/manager_bench" 2>/dev/null
section "Scrolling: the real ticker on a 1920-pixel bar"
"$root/bench/ticker/scrollBench.sh" "$build/bin"
