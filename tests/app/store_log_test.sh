#!/usr/bin/env bash
# The store's own log lines are shown: a damaged store is moved aside with one line, which a headless run
# prints on standard output and a player's window writes to its log file and to standard error.
# Usage: store_log_test.sh LIMO
set -uo pipefail
limo=$1
fail() { echo "store log: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

damage() { mkdir -p "$1" && head -c 12288 /dev/zero >"$1/prefs.db"; }
line="Prefs: the store '$work/%s/prefs.db' is damaged"

damage "$work/headless"
echo quit >"$work/quit.script"
out=$("$limo" --headless --data "$work/headless" --script "$work/quit.script" 2>"$work/headless.err")
grep -qF "$(printf "$line" headless)" <<<"$out" || fail "a headless run printed no line about the store: $out"
[[ $(grep -cF "$(printf "$line" headless)" <<<"$out") -eq 1 ]] || fail "the line was printed more than once: $out"
ls "$work/headless"/prefs.db.damaged-* >/dev/null 2>&1 || fail "the damaged store was not moved aside"

# The window needs a display: a virtual one when xvfb-run is there, else this part is skipped.
if ! command -v xvfb-run >/dev/null; then
    echo "store log test passed (window part skipped: no xvfb-run)"
    exit 0
fi
damage "$work/window"
export XDG_STATE_HOME="$work/state" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
# The game runs in a process group of its own, so the whole of it (xvfb-run, the display, the game) can be
# stopped however far it got: a busy machine may take a long while to start a display.
setsid xvfb-run -a "$limo" --data "$work/window" >"$work/window.out" 2>"$work/window.err" &
group=$!
log="$work/state/limo/limo.log"
for _ in $(seq 600); do
    grep -qF "$(printf "$line" window)" "$log" 2>/dev/null && break
    kill -0 "$group" 2>/dev/null || break
    sleep 0.1
done
kill -TERM -- -"$group" 2>/dev/null
for _ in $(seq 100); do
    kill -0 "$group" 2>/dev/null || break
    sleep 0.1
done
kill -KILL -- -"$group" 2>/dev/null
wait "$group" 2>/dev/null
grep -qF "$(printf "$line" window)" "$log" 2>/dev/null || fail "the window wrote no line about the store to $log"
grep -qF "$(printf "$line" window)" "$work/window.err" || fail "the window showed no line about the store on standard error"
echo "store log test passed"
