#!/usr/bin/env bash
# A pipe where the game reads a file it did not make (the store, its journal, a configuration address, a file
# to check, a replay) is refused with one line instead of waiting for good for a writer: each case must end
# within 5 s. Usage: fifo_test.sh LIMO
set -uo pipefail
limo=$1
fail() { echo "fifo: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'prefs Unlock\nquit\n' >"$work/check.script"

# run NAME ARGS...: runs limo with at most 5 s to finish; its output goes to $out and its exit code to $rc.
run() {
    local name=$1
    shift
    out=$(timeout -k 1 5 "$limo" "$@" 2>&1 </dev/null)
    rc=$?
    [[ $rc -ne 124 && $rc -ne 137 ]] || fail "$name: still waiting after 5 s"
}

mkdir "$work/store" && mkfifo "$work/store/prefs.db"
run "a pipe as the store" --headless --data "$work/store" --script "$work/check.script"
[[ $rc -eq 0 ]] || fail "a pipe as the store: exit $rc: $out"
grep -qF "Prefs: the store '$work/store/prefs.db' is damaged (it is not a regular file); moved it to" <<<"$out" ||
    fail "a pipe as the store: no line about it: $out"
[[ -f "$work/store/prefs.db" ]] || fail "a pipe as the store: no fresh store in its place"

mkdir "$work/report" && mkfifo "$work/report/prefs.db"
run "a pipe as the store of the ads report" --data "$work/report" --ads-report
[[ $rc -eq 1 && $out == "limo: cannot read the ads shown from $work/report/prefs.db: it is not a regular file" ]] ||
    fail "a pipe as the store of the ads report: exit $rc: $out"

mkdir "$work/journal"
printf 'prefs Unlock = 4\nquit\n' | "$limo" --headless --data "$work/journal" >/dev/null || fail "saving the progress failed"
mkfifo "$work/journal/prefs.db-wal"
run "a pipe as the store's journal" --headless --data "$work/journal" --script "$work/check.script"
grep -qxF "# prefs Unlock = 4" <<<"$out" || fail "a pipe as the store's journal: the progress did not read: $out"
grep -qF "Prefs: '$work/journal/prefs.db-wal' beside the store is not a regular file; moved it to" <<<"$out" ||
    fail "a pipe as the store's journal: no line about it: $out"

mkfifo "$work/config.json"
printf 'frames 2\nquit\n' >"$work/frames.script"
run "a pipe as the configuration address" --headless --fresh --data "$work/config" \
    --config-url "file://$work/config.json" --script "$work/frames.script"
grep -qF "Remote config: fetch failed (cannot read $work/config.json: not a regular file)" <<<"$out" ||
    fail "a pipe as the configuration address: no line about it: $out"

run "a pipe to check" --check-config "$work/config.json"
[[ $rc -eq 1 ]] && grep -qF "not a regular file" <<<"$out" || fail "a pipe to check: exit $rc: $out"

mkfifo "$work/run.replay"
run "a pipe to replay" --replay "$work/run.replay"
[[ $rc -eq 2 && $(wc -l <<<"$out") -eq 1 ]] || fail "a pipe to replay: exit $rc: $out"
echo "fifo test passed"
