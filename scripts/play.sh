#!/usr/bin/env bash
# Builds the game and plays it: in a window where a display exists, else the demo script through the
# headless runner (on a fresh, temporary data folder), printing its log.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    scripts/deps.sh window
else
    scripts/deps.sh
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target limo
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    exec build/release/app/limo "$@"
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
build/release/app/limo --headless --fresh --data "$data" --script assets/demo.script
