#!/usr/bin/env bash
# Builds everything and runs every test: the whole suite under AddressSanitizer with
# UndefinedBehaviorSanitizer, the tests that cross threads under ThreadSanitizer, each fuzz target for 30 s,
# the browser build (WebAssembly) with its tests, and last the normal build with warnings as errors, so the
# closing line is CTest's summary of the suite.
# Any sanitizer report stops the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh window web
jobs=$(nproc)

# The tree stays in one format; a file that differs from .clang-format fails the run here.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# The sanitizers' options are in CMakePresets.json; tests/lsan.supp names the leaks of system libraries.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# What runs on other threads: the native ad raised on the ad network's thread, the configuration fetch,
# background scene loads, work posted to the main thread.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target engine_tests ads_tests adnet_tests
(
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" LIMO_SOURCE_DIR="$PWD"
    build/tsan/tests/engine/engine_tests --gtest_filter='*Thread*:*Async*' --gtest_brief=1
    build/tsan/tests/ads/ads_tests --gtest_filter='*Native*:*Thread*' --gtest_brief=1
    build/tsan/tests/adnet/adnet_tests --gtest_filter='*Native*:*Thread*:RemoteConfig*:*BadResponse*' \
        --gtest_brief=1
)

scripts/fuzz.sh 30

# The browser build: every scenario played by the WebAssembly build under node, byte for byte.
LIMO_JOBS=$jobs scripts/web.sh --test

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
