#!/usr/bin/env bash
# Installs the Debian packages the build needs that this machine does not have yet.
# Usage: scripts/deps.sh [window] [web]   ("window" adds what the SDL2 window and its tests need, "web" what the
# browser build and its tests need: Emscripten, node, chromium, tclsh for SQLite's single-file source, and the
# header-only libraries it compiles against)
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config ccache clang-format clang libclang-rt-14-dev
          libsqlite3-dev libbullet-dev nlohmann-json3-dev libcurl4-openssl-dev libfmt-dev libcli11-dev
          libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
          dpkg-dev file desktop-file-utils appstream man-db)
for want in "$@"; do
    case $want in
    window)
        packages+=(libsdl2-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev libstb-dev libtinygltf-dev libglm-dev xvfb
                   xauth libgl1-mesa-dri mesa-utils fonts-dejavu-core) ;;
    web)
        packages+=(emscripten nodejs chromium tcl make libstb-dev libtinygltf-dev libglm-dev fonts-dejavu-core)
        # node's package manager: a node from elsewhere may bring its own, which Debian's would conflict with.
        command -v npm >/dev/null || packages+=(npm) ;;
    *)
        echo "usage: scripts/deps.sh [window] [web]" >&2
        exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
