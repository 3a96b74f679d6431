#!/usr/bin/env bash
# Builds the .deb with CPack, checks that its dependencies come from the libraries the game links, unpacks
# it and plays the demo through the unpacked binary.
# Usage: deb_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

(cd "$tmp" && cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
    { cat "$tmp/cpack.log"; exit 1; }
deb=$(ls "$tmp"/out/limo_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libbullet libsqlite3 libcurl libgl1 fonts-dejavu-core; do
    [[ "$depends" == *"$lib"* ]] || { echo "Depends lacks $lib: $depends"; exit 1; }
done
# Every package it depends on exists in this Debian release, so it installs on a fresh machine.
for pkg in $(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | sort -u); do
    [[ -n "$(apt-cache policy "$pkg" 2>/dev/null)" ]] || { echo "no such package: $pkg"; exit 1; }
done

dpkg-deb -x "$deb" "$tmp/root"
[[ -f "$tmp/root/usr/share/applications/limo.desktop" ]]
desktop-file-validate "$tmp/root/usr/share/applications/limo.desktop"
appstreamcli validate --no-net "$tmp"/root/usr/share/metainfo/*.metainfo.xml
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
"$source/tests/scenarios/run_scenario.sh" "$tmp/root/usr/bin/limo" "$tmp/root/usr/share/limo/demo.script" \
    "$source/tests/scenarios/demo.expected"
echo "deb test passed"
