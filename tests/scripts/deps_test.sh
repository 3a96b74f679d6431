#!/usr/bin/env bash
# scripts/deps.sh on a machine where every package is missing, with apt-get, sudo, id and dpkg-query stood in
# for: as root it installs with apt-get alone, as a user through sudo, and as a user without sudo it prints
# one line naming what to run as root and fails; with nothing missing it runs nothing.
# Usage: deps_test.sh SOURCE_DIR
set -uo pipefail
source=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "deps: $*"; exit 1; }

mkdir "$tmp/bin"
for tool in grep env; do ln -s "$(command -v $tool)" "$tmp/bin/$tool"; done
cat >"$tmp/bin/id" <<'FAKE'
#!/bin/bash
echo "$FAKE_UID"
FAKE
cat >"$tmp/bin/dpkg-query" <<'FAKE'
#!/bin/bash
[[ -n ${FAKE_INSTALLED:-} ]] && echo 'install ok installed'
FAKE
cat >"$tmp/bin/apt-get" <<'FAKE'
#!/bin/bash
echo "apt-get $1 as ${AS:-root}" >>"$CALLS"
FAKE
chmod +x "$tmp/bin/"*
printf '#!/bin/bash\nAS=sudo exec "$@"\n' >"$tmp/sudo"
chmod +x "$tmp/sudo"

# deps.sh UID SUDO(yes|no) [ARGS]: its exit code; what it printed in $tmp/out, what it ran in $tmp/calls.
deps() {
    local uid=$1 sudo=$2
    shift 2
    rm -f "$tmp/bin/sudo"
    [[ $sudo == no ]] || cp "$tmp/sudo" "$tmp/bin/sudo"
    : >"$tmp/calls"
    PATH="$tmp/bin" FAKE_UID=$uid CALLS="$tmp/calls" /bin/bash "$source/scripts/deps.sh" "$@" >"$tmp/out" 2>&1
}

deps 0 no window || fail "as root without sudo it exited with $?: $(cat "$tmp/out")"
[[ $(cat "$tmp/calls") == $'apt-get update as root\napt-get install as root' ]] ||
    fail "as root it ran: $(cat "$tmp/calls")"
grep -q 'libglm-dev' "$tmp/out" || fail "as root with window it did not name libglm-dev: $(cat "$tmp/out")"

deps 1000 yes || fail "as a user with sudo it exited with $?: $(cat "$tmp/out")"
[[ $(cat "$tmp/calls") == $'apt-get update as sudo\napt-get install as sudo' ]] ||
    fail "as a user with sudo it ran: $(cat "$tmp/calls")"

deps 1000 no play && fail "as a user without sudo it succeeded"
[[ -z $(cat "$tmp/calls") ]] || fail "as a user without sudo it ran: $(cat "$tmp/calls")"
[[ $(wc -l <"$tmp/out") -eq 1 ]] && grep -q 'as root, run: apt-get install .*libbullet-dev' "$tmp/out" ||
    fail "as a user without sudo it printed: $(cat "$tmp/out")"
# play asks only for what the game itself needs.
! grep -qE 'libgtest-dev|lintian|libglm-dev' "$tmp/out" || fail "play asked for more than the game: $(cat "$tmp/out")"

FAKE_INSTALLED=1 deps 1000 no window || fail "with nothing missing it exited with $?: $(cat "$tmp/out")"
[[ -z $(cat "$tmp/calls") && ! -s "$tmp/out" ]] || fail "with nothing missing it ran or printed something"

deps 0 no bogus
[[ $? -eq 2 ]] || fail "an unknown argument did not exit with 2"
echo "deps test passed"
