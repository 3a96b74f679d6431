#!/usr/bin/env bash
# Fetches the Debian source packages the browser build compiles (Bullet, SQLite, Dear ImGui) into
# build/web-deps/, with a private list of source archives made from this machine's own package sources, so
# the machine's apt configuration is never changed. SQLite's source package has no single-file
# amalgamation: it is made here on the host (it needs tclsh). Every step is skipped when its output is
# there already, so a second run does nothing.
# Usage: scripts/web-deps.sh [DIR]   (DIR defaults to build/web-deps)
set -euo pipefail
cd "$(dirname "$0")/.."
deps=$(realpath -m "${1:-build/web-deps}")
mkdir -p "$deps"

sources=(bullet sqlite3 imgui)
have_all=1
for s in "${sources[@]}"; do
    [[ -f "$deps/$s.ready" ]] || have_all=0
done
[[ $have_all == 1 ]] && exit 0

# The machine's binary archives, as source archives: each deb822 file with "Types: deb" turned into
# "Types: deb-src", and each one-line "deb ..." entry into "deb-src ...".
apt_dir="$deps/apt"
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
rm -f "$apt_dir/sources/"*
for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    grep -q '^Types:.*\bdeb\b' "$f" || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    grep -E '^deb\s' "$f" | sed -E 's/^deb(\s)/deb-src\1/' >>"$apt_dir/sources/machine.list" || true
done
apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o Debug::NoLocking=1)
# As root, apt would hand the downloads to its own unprivileged user, who cannot write into this tree.
[[ $(id -u) -eq 0 ]] && apt_options+=(-o APT::Sandbox::User=root)
if [[ ! -f "$apt_dir/updated" ]]; then
    apt-get "${apt_options[@]}" -qq update
    touch "$apt_dir/updated"
fi

for s in "${sources[@]}"; do
    [[ -f "$deps/$s.ready" ]] && continue
    work="$deps/fetch-$s"
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && apt-get "${apt_options[@]}" -qq source "$s" >/dev/null)
    tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    rm -rf "${deps:?}/$s"
    mv "$tree" "$deps/$s"
    rm -rf "$work"
    if [[ $s == sqlite3 ]]; then
        # The amalgamation (sqlite3.c and sqlite3.h), made from the package's sources.
        (cd "$deps/$s" && ./configure --disable-tcl --quiet >/dev/null && make -s sqlite3.c >/dev/null)
    fi
    touch "$deps/$s.ready"
done
