#!/usr/bin/env bash
# The game in a browser. Installs what the browser build needs, fetches and builds the libraries it compiles
# from source (cached in build/web-deps/ and build/wasm/, so a second run is quick), builds the site in
# build/web/ (the game's page, the WebAssembly, the packed assets, the app's manifest, the service worker,
# the icons), then serves it on this machine only and prints its address.
# Usage: scripts/web.sh [--test] [--port N] [--config-url URL]
#   --test   runs the browser build's tests instead of serving: every scenario of tests/scenarios/ played
#            by the WebAssembly build under node, and the page's tests in headless chromium (the
#            browser tests' node packages are installed into build/wasm/ from web/tests/package-lock.json)
#   --config-url URL   the remote configuration's address the site fetches (kept for later runs; an empty
#            URL goes back to the bundled file); a host on another origin must answer with CORS headers
set -euo pipefail
cd "$(dirname "$0")/.."
test=0 port=8025 config=()
while [[ $# -gt 0 ]]; do
    case $1 in
    --test) test=1 ;;
    --port) port=$2; shift ;;
    --config-url) config=("-DLIMO_WEB_CONFIG_URL=$2"); shift ;;
    *) echo "usage: scripts/web.sh [--test] [--port N] [--config-url URL]" >&2; exit 2 ;;
    esac
    shift
done
jobs=${LIMO_JOBS:-$(nproc)}

scripts/deps.sh web
scripts/web-deps.sh
# Debian's Emscripten loads its JavaScript helpers from Debian's node modules.
export NODE_PATH=/usr/share/nodejs

cmake --preset web "${config[@]}" >/dev/null
cmake --build --preset web -j "$jobs"
if [[ $test == 1 ]]; then
    ctest --preset web -j "$jobs"
    exit
fi

# The player's site: the game's window on the page's canvas (index.html) and everything it needs; any
# static host serves the folder as it is. (The runner's page, the game headless on the browser's storage
# and fetch for the tests, is build/wasm/web-runner/runner.html.)
site=build/web
echo "Serving $site/ at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
