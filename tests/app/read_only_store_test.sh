#!/usr/bin/env bash
# A store on a disk the game may not write: the saved progress still reads as saved, a prefs write is kept
# for the session and answered with an error, the run exits with 1, and the file keeps what it had.
# Root writes anywhere, so as root the game runs as "nobody". Usage: read_only_store_test.sh LIMO
set -uo pipefail
limo=$1
fail() { echo "read-only store: $*"; exit 1; }
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
data="$work/data"

printf 'prefs Unlock = 4\nquit\n' >"$work/save.script"
"$limo" --headless --data "$data" --script "$work/save.script" >/dev/null || fail "saving the progress failed"

as_player=()
if [[ $(id -u) -eq 0 ]]; then
    command -v setpriv >/dev/null || { echo "skipped: running as root without setpriv"; exit 77; }
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod -R a+rX "$data"
chmod a-w "$data" "$data"/*

printf 'prefs Unlock\nprefs Unlock = 5\nprefs Unlock\nquit\n' >"$work/play.script"
out=$("${as_player[@]}" "$limo" --headless --data "$data" --script "$work/play.script" 2>&1)
rc=$?
[[ $rc -eq 1 ]] || fail "exited with $rc, expected 1: $out"
grep -qxF "# prefs Unlock = 4" <<<"$out" || fail "the saved progress did not read as saved: $out"
grep -q "^# error: line 2: 'Unlock' is kept for this session only: " <<<"$out" || fail "no error for the write: $out"
grep -qxF "# prefs Unlock = 5" <<<"$out" || fail "the session's write did not read back: $out"
[[ $(grep -c "^Prefs: cannot write the store '$data/prefs.db'" <<<"$out") -eq 1 ]] ||
    fail "expected one line about the store: $out"

chmod -R u+w "$data"
printf 'prefs Unlock\nquit\n' >"$work/check.script"
"$limo" --headless --data "$data" --script "$work/check.script" | grep -qxF "# prefs Unlock = 4" ||
    fail "the file lost what it had"
echo "read-only store test passed"
