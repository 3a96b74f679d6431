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
# Each stage names itself with the seconds run so far, so a slow stage shows in the log.
stage() { echo "== $1 (${SECONDS} s in)" >&2; }

# The tree stays in one format; a file that differs from .clang-format fails the run here.
stage "format and function lengths"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
# The scene builders and the executable's main read as short, named steps: none runs over 80 lines.
python3 scripts/function_lengths.py scenes app

# The sanitizers' options are in CMakePresets.json; tests/lsan.supp names the leaks of system libraries.
stage "AddressSanitizer build and suite"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# What runs on other threads: the native ad raised on the ad network's thread, the configuration fetch,
# background scene loads, work posted to the main thread.
stage "ThreadSanitizer tests"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target engine_tests ads_tests adnet_tests
(
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" LIMO_SOURCE_DIR="$PWD"
    build/tsan/tests/engine/engine_tests --gtest_filter='*Thread*:*Async*' --gtest_brief=1
    build/tsan/tests/ads/ads_tests --gtest_filter='*Native*:*Thread*' --gtest_brief=1
    build/tsan/tests/adnet/adnet_tests --gtest_filter='*Native*:*Thread*:RemoteConfig*:*BadResponse*' \
        --gtest_brief=1
)

stage "fuzzing"
scripts/fuzz.sh 30

# The browser build: every scenario played by the WebAssembly build under node, byte for byte.
stage "browser build and tests"
LIMO_JOBS=$jobs scripts/web.sh --test

# The headless game built without the window: none of the window's headers is read and none of its libraries
# linked, and the demo script plays through it as scripts/play.sh plays it on a machine without a display.
# The tests of the window's display-free pieces build and pass without the window too (a test of a piece
# that needs the window's libraries must be left out of them).
stage "headless build without the window"
headless=build/headless
cmake -S . -B "$headless" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DLIMO_WINDOW=OFF -DLIMO_BUILD_TESTS=ON -DLIMO_BUILD_BENCH=OFF >/dev/null
cmake --build "$headless" -j "$jobs" --target limo render_tests
"$headless/tests/render/render_tests" --gtest_brief=1
read_or_linked=$( (ninja -C "$headless" -t deps; readelf -d "$headless/app/limo" | grep NEEDED) |
    grep -E '/(SDL2|glm|epoxy|imgui|tinygltf|stb)/|NEEDED.*lib(SDL2|epoxy|imgui|tinygltf|stb)' || true)
if [[ -n $read_or_linked ]]; then
    echo "the build without the window still reads or links the window's packages:"
    head -5 <<<"$read_or_linked"; exit 1
fi
tests/scenarios/run_scenario.sh "$headless/app/limo" assets/demo.script tests/scenarios/demo.expected
out=$(DISPLAY=:99 "$headless/app/limo" 2>&1) && { echo "the build without the window opened one"; exit 1; }
[[ $(wc -l <<<"$out") -eq 1 && $out == "limo: no display tried: "* ]] || { echo "no window, but: $out"; exit 1; }

# The debug preset compiles file by file, not in unity batches, so a file that builds only beside its
# neighbours in a batch (a missing include, a helper another file defines) fails here. Built, not run: its
# code is what the other builds test.
stage "debug build, file by file"
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"

# The normal build is configured outside the source tree, as any folder may be, and finds the assets all the
# same; it keeps one folder per checkout so a second run builds only what changed.
stage "ci build and suite"
ci=${TMPDIR:-/tmp}/limo-ci-$(id -u)-$(pwd | md5sum | cut -c1-12)
cmake --preset ci -B "$ci" >/dev/null
cmake --build "$ci" -j "$jobs"
# The ci test preset's options, spelled out: a test preset names its own build folder.
ctest --test-dir "$ci" -j "$jobs" --output-on-failure --timeout 300
