#!/usr/bin/env bash
# Builds the .deb with CPack, runs lintian on it (any error or warning fails), checks that its dependencies
# come from the libraries the game links and that it is laid out as Debian lays out games, unpacks it and plays
# the demo through the unpacked binary.
# Usage: deb_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

(cd "$tmp" && cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
    { cat "$tmp/cpack.log"; exit 1; }
deb=$(ls "$tmp"/out/limo_*.deb)

# Informational tags may stay (the README names each one kept); errors and warnings may not.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$tmp/lintian.txt" 2>&1 ||
    { echo "lintian:"; cat "$tmp/lintian.txt"; exit 1; }
if grep -E '^[EW]: ' "$tmp/lintian.txt"; then exit 1; fi

depends=$(dpkg-deb -f "$deb" Depends)
libs=(libbullet libsqlite3 libcurl)
# A build without the window links none of the window's libraries, and needs neither OpenGL nor the font.
grep -q '^LIMO_WINDOW_ENABLED:INTERNAL=ON' "$build/CMakeCache.txt" && libs+=(libsdl2 libgl1 fonts-dejavu-core)
for lib in "${libs[@]}"; do
    [[ "$depends" == *"$lib"* ]] || { echo "Depends lacks $lib: $depends"; exit 1; }
done
# Every package it depends on exists in this Debian release, so it installs on a fresh machine.
for pkg in $(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | sort -u); do
    [[ -n "$(apt-cache policy "$pkg" 2>/dev/null)" ]] || { echo "no such package: $pkg"; exit 1; }
done

dpkg-deb -x "$deb" "$tmp/root"
for f in usr/games/limo usr/share/games/limo/gameplay_map.json usr/share/doc/limo/copyright \
         usr/share/doc/limo/changelog.Debian.gz usr/share/man/man6/limo.6.gz usr/share/applications/limo.desktop; do
    [[ -f "$tmp/root/$f" ]] || { echo "not in the package: $f"; exit 1; }
done
desktop-file-validate "$tmp/root/usr/share/applications/limo.desktop"
appstreamcli validate --pedantic --no-net "$tmp"/root/usr/share/metainfo/*.metainfo.xml

# The desktop and the software centre name the game as its window and its menu do.
title=$(sed -n 's/.*kGameTitle = "\(.*\)";/\1/p' "$source/scenes/mainmenu_scene.h")
[[ -n $title ]] || { echo "kGameTitle not found in scenes/mainmenu_scene.h"; exit 1; }
grep -qx "Name=$title" "$tmp/root/usr/share/applications/limo.desktop" || { echo "desktop Name is not $title"; exit 1; }
grep -q "<name>$title</name>" "$tmp"/root/usr/share/metainfo/*.metainfo.xml || { echo "metainfo name is not $title"; exit 1; }
license=$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' "$tmp"/root/usr/share/metainfo/*.metainfo.xml)
[[ $license == MIT ]] && head -1 "$source/LICENSE" | grep -qx 'MIT License' ||
    { echo "metainfo's project_license ($license) is not the LICENSE's"; exit 1; }

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
"$source/tests/scenarios/run_scenario.sh" "$tmp/root/usr/games/limo" "$tmp/root/usr/share/games/limo/demo.script" \
    "$source/tests/scenarios/demo.expected"
echo "deb test passed"
