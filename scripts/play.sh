#!/usr/bin/env bash
# Builds the game and plays the demo script through the headless runner, printing the log.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target limo
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
build/release/app/limo --headless --fresh --data "$data" --script assets/demo.script
