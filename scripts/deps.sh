#!/usr/bin/env bash
# Installs the Debian packages the build needs that this machine does not have yet.
# Usage: scripts/deps.sh [play] [window] [web]
#   play     only what building and running the game needs (no tests, benchmarks, fuzzing or packaging)
#   window   adds what the SDL2 window (and, without "play", its tests) needs
#   web      adds what the browser build and its tests need: Emscripten, node, chromium, tclsh and make for
#            SQLite's single-file source, and the header-only libraries it compiles against
# Run as root it installs with apt-get; as another user through sudo when there is one; else it names the
# command to run as root and fails.
set -euo pipefail

play=0 window=0 web=0
for arg in "$@"; do
    case $arg in
        play) play=1 ;;
        window) window=1 ;;
        web) web=1 ;;
        *) echo "usage: scripts/deps.sh [play] [window] [web]" >&2; exit 2 ;;
    esac
done

packages=(cmake ninja-build g++ pkg-config ccache
          libsqlite3-dev libbullet-dev nlohmann-json3-dev libcurl4-openssl-dev libfmt-dev libcli11-dev)
if [[ $play -eq 0 ]]; then
    packages+=(clang-format clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
               python3 python3-jsonschema dpkg-dev file desktop-file-utils appstream man-db lintian)
fi
if [[ $window -eq 1 ]]; then
    packages+=(libsdl2-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev libstb-dev libtinygltf-dev libglm-dev
               libgl1-mesa-dri fonts-dejavu-core)
    [[ $play -eq 1 ]] || packages+=(xvfb xauth mesa-utils x11-utils)
fi
if [[ $web -eq 1 ]]; then
    packages+=(emscripten nodejs chromium tcl make dpkg-dev libstb-dev libtinygltf-dev libglm-dev fonts-dejavu-core)
    # node's package manager: a node from elsewhere may bring its own, which Debian's would conflict with.
    command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        echo "scripts/deps.sh: missing packages and no sudo; as root, run: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
