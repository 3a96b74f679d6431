#!/usr/bin/env bash
# Installs the game into a temporary prefix, moves the prefix elsewhere, and plays the demo through the moved
# copy from an unrelated working folder: nothing of the build or source tree may be needed any more.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/moved"
for f in games/limo share/games/limo/gameplay_map.json share/games/limo/remote-config.json \
         share/applications/limo.desktop share/icons/hicolor/256x256/apps/limo.png \
         share/icons/hicolor/scalable/apps/limo.svg share/man/man6/limo.6.gz share/doc/limo/copyright \
         share/doc/limo/changelog.Debian.gz; do
    [[ -f "$tmp/moved/$f" ]] || { echo "not installed: $f"; exit 1; }
done
ls "$tmp"/moved/share/metainfo/*.metainfo.xml >/dev/null
# The player's data folder (share/limo) is not the game's: installing makes none.
[[ ! -e "$tmp/moved/share/limo" ]] || { echo "installed into share/limo, the player's data folder"; exit 1; }
# Where the build has a window, the moved `limo` still finds the window's program: with no display, that
# program answers.
if [[ -x "$build/app/limo-window" ]]; then
    [[ -f "$tmp/moved/libexec/limo/limo-window" ]] || { echo "not installed: libexec/limo/limo-window"; exit 1; }
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tmp/moved/games/limo" --data "$tmp/window-data" 2>&1 </dev/null) || true
    [[ $out == *"no display"* ]] || { echo "the moved limo did not hand its window over: $out"; exit 1; }
fi

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
"$source/tests/scenarios/run_scenario.sh" "$tmp/moved/games/limo" "$tmp/moved/share/games/limo/demo.script" \
    "$source/tests/scenarios/demo.expected"

# The installed files pass the desktop's own validators, and the man page renders.
desktop-file-validate "$tmp/moved/share/applications/limo.desktop"
appstreamcli validate --pedantic --no-net "$tmp"/moved/share/metainfo/*.metainfo.xml
man=$(MANWIDTH=200 man -l "$tmp/moved/share/man/man6/limo.6.gz" 2>&1 | tr -s " \n" "  ")
# It documents every option --help lists, the keys and every exit status.
for option in $("$tmp/moved/games/limo" --help | grep -oE '^ +--?[a-z][a-z-]*(, --[a-z-]+)?' | grep -oE -- '--[a-z-]+'); do
    grep -q -- "$option" <<<"$man" || { echo "the man page does not document $option"; exit 1; }
done
for section in KEYS 'EXIT STATUS' 'no display' 'replay file refused' 'another state than the recorded one'; do
    grep -q -- "$section" <<<"$man" || { echo "the man page lacks '$section'"; exit 1; }
done

# The uninstall target removes every installed file and the game's folders, and leaves the player's data.
cmake --install "$build" --prefix "$tmp/home" >/dev/null
mkdir -p "$tmp/home/share/limo" && echo kept >"$tmp/home/share/limo/prefs.db"
cmake --build "$build" --target uninstall >/dev/null
left=$(cd "$tmp/home" && find . -type f)
[[ "$left" == "./share/limo/prefs.db" ]] || { echo "uninstall left or removed: $left"; exit 1; }
[[ ! -e "$tmp/home/share/games/limo" ]] || { echo "uninstall left share/games/limo"; exit 1; }

# Without its assets the game says where it looked and fails.
rm -r "$tmp/moved/share/games/limo"
if "$tmp/moved/games/limo" --headless </dev/null >"$tmp/out.txt" 2>&1; then
    echo "limo ran without its assets"; exit 1
fi
grep -q "share/games/limo" "$tmp/out.txt" || { echo "missing-assets message does not say where it looked:"; cat "$tmp/out.txt"; exit 1; }
echo "install test passed"
