#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-sanitize
# (or SANITIZE_BUILD_DIR) and runs the whole test suite there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_BUILD_DIR:-$root/build-sanitize}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRUNE_SANITIZE=ON \
    -DVELTRUNE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2
# Leaks inside the system's font and X libraries are theirs, not ours.
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
# Qt's Wayland clients load an EGL buffer integration that the widgets never draw through, and
# its driver, unloaded before the leak check, leaves a leak no suppression can name (its frames
# are gone): a Wayland client of this run hands Qt its buffers in shared memory.
export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=shm
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure -j2 --timeout 900
