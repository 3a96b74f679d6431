#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test. The tests that cross threads (the native
# ad raised on the ad network's thread, results handed to the main thread) run once more under
# ThreadSanitizer first, so the closing line is CTest's summary of the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh window
jobs=$(nproc)

# The tree stays in one format; a file that differs from .clang-format fails the run here.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target ads_tests adnet_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
build/tsan/tests/ads/ads_tests --gtest_filter='*Native*:*Thread*' --gtest_brief=1
build/tsan/tests/adnet/adnet_tests --gtest_filter='*Native*:*Thread*' --gtest_brief=1
unset TSAN_OPTIONS

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
