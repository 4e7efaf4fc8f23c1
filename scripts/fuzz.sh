#!/usr/bin/env bash
# Fuzzes every fuzz target of the build (tests/fuzz: the INI reader, the news item reader and the
# cipher) with libFuzzer, under AddressSanitizer and UndefinedBehaviorSanitizer, for a fixed time
# each, starting from the corpus kept in tests/fuzz/corpus; new inputs go to a scratch folder in
# the build, not into the repository. The targets are built by CMake (VELTRUNE_FUZZ) into
# ./build-fuzz (or FUZZ_BUILD_DIR), from the same library the programs link.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60). Exits 1 when a target fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
# libFuzzer comes with clang's runtime libraries.
"$root/scripts/install-deps.sh" clang libclang-rt-14-dev
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVELTRUNE_FUZZ=ON >/dev/null
cmake --build "$build" -j2

failed=0
printf '%-12s %10s %12s %10s %s\n' target seconds executions exec/s result
for binary in "$build"/tests/fuzz_*; do
    target=${binary##*/fuzz_}
    corpus=$root/tests/fuzz/corpus/$target
    [ -d "$corpus" ] || { echo "$target: no corpus folder $corpus"; failed=1; continue; }
    scratch=$build/corpus/$target
    mkdir -p "$scratch"
    log=$build/$target.log
    result=ok
    (cd "$build" && "$binary" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
        "$scratch" "$corpus" >"$log" 2>&1) || { result="FAILED (see $log)"; failed=1; }
    runs=$(grep -m1 -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    rate=$(grep -m1 -E '^stat::average_exec_per_sec' "$log" | awk '{print $2}')
    printf '%-12s %10s %12s %10s %s\n' "$target" "$seconds" "${runs:-?}" "${rate:-?}" "$result"
done
exit "$failed"
