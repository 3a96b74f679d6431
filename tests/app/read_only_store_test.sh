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
# A store read once while it was read-only: the journal files that read made must not keep later starts,
# once it is writable again, from writing.
once="$work/once"
"$limo" --headless --data "$once" --script "$work/save.script" >/dev/null || fail "saving the progress failed"
chmod a+rwx "$once"
chmod a-w "$once/prefs.db"
"${as_player[@]}" "$limo" --headless --data "$once" --script "$work/check.script" >/dev/null 2>&1
[[ -e "$once/prefs.db-shm" ]] || fail "reading the read-only store made no journal file: $(ls "$once")"
chmod a+w "$once/prefs.db"
out=$("${as_player[@]}" "$limo" --headless --data "$once" --script "$work/play.script" 2>&1) ||
    fail "the store, writable again, refused the write: $out"
grep -q "^Prefs:" <<<"$out" && fail "the store, writable again, was reported: $out"
"${as_player[@]}" "$limo" --headless --data "$once" --script "$work/check.script" | grep -qxF "# prefs Unlock = 5" ||
    fail "the write did not reach the file"

# A run killed with its progress still in prefs.db-wal, then the folder made read-only with no prefs.db-shm:
# the newest progress still reads.
killed="$work/killed"
"$limo" --headless --data "$killed" --script "$work/save.script" >/dev/null || fail "saving the progress failed"
mkfifo "$work/commands"
"$limo" --headless --data "$killed" <"$work/commands" >"$work/killed.out" 2>&1 &
pid=$!
exec 3>"$work/commands"
printf 'prefs Unlock = 6\nprefs Unlock\n' >&3
for _ in $(seq 100); do
    grep -qxF "# prefs Unlock = 6" "$work/killed.out" && break
    sleep 0.1
done
kill -KILL "$pid"
wait "$pid" 2>/dev/null
exec 3>&-
[[ -s "$killed/prefs.db-wal" ]] || fail "the killed run left no progress in prefs.db-wal: $(ls -l "$killed")"
rm -f "$killed/prefs.db-shm"
chmod -R a+rX "$killed"
chmod a-w "$killed" "$killed"/*
mkdir -m 777 "$work/tmp"
out=$(TMPDIR="$work/tmp" "${as_player[@]}" "$limo" --headless --data "$killed" --script "$work/check.script" 2>&1)
grep -qxF "# prefs Unlock = 6" <<<"$out" || fail "the progress in prefs.db-wal did not read: $out"
[[ $(grep -c "^Prefs: cannot write the store '$killed/prefs.db'" <<<"$out") -eq 1 ]] ||
    fail "expected one line about the store: $out"
[[ -z $(ls -A "$work/tmp") ]] || fail "the copy read in its place was left behind: $(ls "$work/tmp")"
echo "read-only store test passed"
