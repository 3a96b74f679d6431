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
for f in bin/limo share/limo/gameplay_map.json share/limo/remote-config.json share/applications/limo.desktop \
         share/icons/hicolor/256x256/apps/limo.png share/icons/hicolor/scalable/apps/limo.svg \
         share/man/man6/limo.6; do
    [[ -f "$tmp/moved/$f" ]] || { echo "not installed: $f"; exit 1; }
done
ls "$tmp"/moved/share/metainfo/*.metainfo.xml >/dev/null
# Where the build has a window, the moved `limo` still finds the window's program: with no display, that
# program answers.
if [[ -x "$build/app/limo-window" ]]; then
    [[ -f "$tmp/moved/libexec/limo/limo-window" ]] || { echo "not installed: libexec/limo/limo-window"; exit 1; }
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tmp/moved/bin/limo" --data "$tmp/window-data" 2>&1 </dev/null) || true
    [[ $out == *"no display"* ]] || { echo "the moved limo did not hand its window over: $out"; exit 1; }
fi

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
"$source/tests/scenarios/run_scenario.sh" "$tmp/moved/bin/limo" "$tmp/moved/share/limo/demo.script" \
    "$source/tests/scenarios/demo.expected"

# The installed files pass the desktop's own validators, and the man page renders.
desktop-file-validate "$tmp/moved/share/applications/limo.desktop"
appstreamcli validate --no-net "$tmp"/moved/share/metainfo/*.metainfo.xml
man -l "$tmp/moved/share/man/man6/limo.6" 2>&1 | grep -q -- '--check-config' || { echo "man page did not render"; exit 1; }

# Without its assets the game says where it looked and fails.
rm -r "$tmp/moved/share/limo"
if "$tmp/moved/bin/limo" --headless </dev/null >"$tmp/out.txt" 2>&1; then
    echo "limo ran without its assets"; exit 1
fi
grep -q "share/limo" "$tmp/out.txt" || { echo "missing-assets message does not say where it looked:"; cat "$tmp/out.txt"; exit 1; }
echo "install test passed"
