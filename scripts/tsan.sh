#!/usr/bin/env bash
# Builds with ThreadSanitizer into ./build-tsan (or TSAN_BUILD_DIR) and runs the tests of the
# bar, the collection and the shares there: the ticker's own (ticker_*), the robustness tests
# and the blocking share's. Any report of ThreadSanitizer fails its test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TSAN_BUILD_DIR:-$root/build-tsan}
tests='^(ticker_|robustness_|support_blockingShare$)'
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRUNE_TSAN=ON \
    -DVELTRUNE_BUILD_BENCH=OFF >/dev/null
# Only the programs those tests run; a test registered more than once (for each scale, or
# each desktop) runs the one program of its first name.
targets=$(cd "$build" && ctest -N -R "$tests" | awk '/Test +#/ {print $3}' |
    sed -E 's/^(ticker_appBarX11Scale)_.*/\1/; s/^(ticker_waylandDocking)Kde$/\1/' | sort -u)
# shellcheck disable=SC2086
cmake --build "$build" -j2 --target $targets
# Every program of the build carries its options (cmake/tsanRuntime.cpp).
cd "$build"
ctest --output-on-failure -j2 --timeout 900 -R "$tests"
