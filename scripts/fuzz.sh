#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and
# runs all of them at once for SECONDS each (default 60), starting from the seeds in fuzz/corpus/. A crash,
# leak, hang or sanitizer report fails the run; the input behind it is kept in build/fuzz/findings/TARGET/.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
targets=(runner_line remote_config gameplay_map prefs_file)
declare -A pids
for t in "${targets[@]}"; do
    findings=build/fuzz/findings/$t corpus=build/fuzz/corpus/$t
    mkdir -p "$findings" "$corpus"
    # New inputs go to the build folder's corpus; the committed seeds are only read.
    build/fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$t" >"build/fuzz/$t.log" 2>&1 &
    pids[$t]=$!
done
failed=0
for t in "${targets[@]}"; do
    if wait "${pids[$t]}"; then
        echo "fuzz $t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$t.log" | grep -o '[0-9]*$') inputs in ${seconds} s, no finding"
    else
        failed=1
        echo "fuzz $t: FAILED (log: build/fuzz/$t.log, inputs: build/fuzz/findings/$t/)"
        grep -E -A25 'ERROR: |runtime error: |==ERROR|Test unit written' "build/fuzz/$t.log" | head -60
    fi
done
exit "$failed"
