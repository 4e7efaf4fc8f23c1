#!/usr/bin/env bash
# Fuzzes the INI reader, the news item reader and the cipher with libFuzzer (clang, with
# AddressSanitizer and UndefinedBehaviorSanitizer) for a fixed time each, starting from the
# corpus kept in tests/fuzz/corpus; new inputs go to a scratch folder, not into the repository.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out=${BUILD_DIR:-$root/build}/fuzz
mkdir -p "$out"
command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang)"; exit 1; }

common=("$root"/common/{iniFile,newsItem,numbers,serverConfig,timestamp,uEncrypt}.cpp)
printf '%-12s %10s %12s %10s %s\n' target seconds executions exec/s result
for target in iniReader newsItem cipher; do
    corpus=${target%Reader}
    binary="$out/${target}Fuzz"
    clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$root" "$root/tests/fuzz/${target}Fuzz.cpp" "${common[@]}" -o "$binary"
    scratch="$out/corpus-$corpus"
    mkdir -p "$scratch"
    log="$out/$target.log"
    result=ok
    (cd "$out" && "$binary" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
        "$scratch" "$root/tests/fuzz/corpus/$corpus" >"$log" 2>&1) || result="FAILED (see $log)"
    runs=$(grep -m1 -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    rate=$(grep -m1 -E '^stat::average_exec_per_sec' "$log" | awk '{print $2}')
    printf '%-12s %10s %12s %10s %s\n' "$target" "$seconds" "${runs:-?}" "${rate:-?}" "$result"
done
