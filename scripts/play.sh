#!/usr/bin/env bash
# Builds the game and plays it: in a window where a display exists, else the demo script through the
# headless runner (on a fresh, temporary data folder), printing its log. Without a display it installs and
# builds only what the headless game needs.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    scripts/deps.sh play window
    window=ON
else
    scripts/deps.sh play
    window=OFF
fi
cmake --preset play -DLIMO_WINDOW=$window >/dev/null
cmake --build --preset play -j "$(nproc)" --target limo
if [[ $window == ON ]]; then
    exec build/play/app/limo "$@"
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
build/play/app/limo --headless --fresh --data "$data" --script assets/demo.script
