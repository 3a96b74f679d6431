#!/usr/bin/env bash
# Every arrow between modules points down: a file includes only headers of its own module or of a module
# below it, and a module's library links only modules below it. Usage: module_layers.sh SOURCE_DIR
set -uo pipefail
cd "${1:?usage: module_layers.sh SOURCE_DIR}" || exit 2

# Lower numbers lie lower. Modules of one level do not use each other.
declare -A level=(
    [platform/engine]=0
    [platform/ui]=1 [platform/media]=1 [platform/physics]=1
    [platform/runner]=2 [platform/nav]=2 [platform/scenery]=2
    [platform/packages]=3 [platform/adnet]=3
    [platform/render]=4 [platform/replay]=4
    [ads]=5 [frontend]=6 [game]=7 [scenes]=8 [app]=9
)
declare -A library=(
    [limo_engine]=platform/engine [limo_ui]=platform/ui [limo_media]=platform/media
    [limo_physics]=platform/physics [limo_runner]=platform/runner [limo_nav]=platform/nav
    [limo_scenery]=platform/scenery [limo_packages]=platform/packages [limo_adnet]=platform/adnet
    [limo_render]=platform/render [limo_replay]=platform/replay [limo_ads]=ads [limo_frontend]=frontend [limo_game]=game
    [limo_scenes]=scenes
)

module_of() {
    case $1 in
        platform/*) local rest=${1#platform/} && echo "platform/${rest%%/*}" ;;
        *) echo "${1%%/*}" ;;
    esac
}

sources=$(git ls-files 'platform/*.cpp' 'platform/*.h' 'ads/*.cpp' 'ads/*.h' 'frontend/*.cpp' 'frontend/*.h' \
    'game/*.cpp' 'game/*.h' 'scenes/*.cpp' 'scenes/*.h' 'app/*.cpp' 'app/*.h')
if [[ -z $sources ]]; then
    echo "module_layers.sh: no sources listed by git in $PWD"
    exit 2
fi

failures=0
check() {  # check FROM TO WHERE
    local from=$1 to=$2 where=$3
    [[ $from == "$to" ]] && return
    if [[ -z ${level[$to]+x} ]]; then
        echo "$where: $from uses $to, which has no place in module_layers.sh"
        failures=$((failures + 1))
    elif ((level[$to] >= level[$from])); then
        echo "$where: $from uses $to, which is not below it"
        failures=$((failures + 1))
    fi
}

while IFS= read -r file; do
    from=$(module_of "$file")
    if [[ -z ${level[$from]+x} ]]; then
        echo "$file: module $from has no place in module_layers.sh"
        failures=$((failures + 1))
        continue
    fi
    while IFS= read -r header; do
        check "$from" "$(module_of "$header")" "$file"
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done <<<"$sources"

# SDL is the desktop's platform: only its platform window and its audio device (platform/render/sdl_*)
# may include it, so the window, its renderer and everything above them run on any platform window.
while IFS= read -r file; do
    [[ $file == platform/render/sdl_* ]] && continue
    if grep -qE '^#include <SDL[^>]*>' "$file"; then
        echo "$file: includes SDL, which only the platform window (platform/render/sdl_*) may"
        failures=$((failures + 1))
    fi
done <<<"$sources"

while IFS= read -r cmake; do
    from=$(module_of "$cmake")
    [[ -z ${level[$from]+x} ]] && continue
    for name in $(grep -o 'limo_[a-z]*' "$cmake" | sort -u); do
        [[ -n ${library[$name]+x} ]] && check "$from" "${library[$name]}" "$cmake"
    done
done < <(git ls-files 'platform/*/CMakeLists.txt' 'ads/CMakeLists.txt' 'frontend/CMakeLists.txt' \
    'game/CMakeLists.txt' 'scenes/CMakeLists.txt' 'app/CMakeLists.txt')

if ((failures > 0)); then
    echo "$failures arrow(s) point up or sideways"
    exit 1
fi
