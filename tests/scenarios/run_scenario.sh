#!/usr/bin/env bash
# Plays a scenario script through the headless runner on a fresh data folder and compares what it prints
# with the expected output beside it, byte for byte. When NAME.2.script sits beside NAME.script, the runner is
# started a second time with it on the same data folder (not fresh), and its output follows the first run's in
# the same comparison. When NAME.config.json sits beside NAME.script, both runs take their remote
# configuration from it instead of the bundled one.
#
# A difference is shown as a diff in which every run of identical lines is folded into one line with its
# count ("Parking  [x201]"), so a changed count or one line among hundreds of repeats stands out.
#
# Usage: run_scenario.sh [--update] LIMO SCRIPT EXPECTED
#   --update (or LIMO_UPDATE_SCENARIOS=1 in the environment, e.g. for `ctest -R scenario.level4`) rewrites
#   EXPECTED with what the runner printed, after showing the same folded diff. Review that diff before you
#   commit the rewritten file.
set -uo pipefail
update=${LIMO_UPDATE_SCENARIOS:-0}
if [[ ${1:-} == --update ]]; then
    update=1
    shift
fi
if [[ $# -ne 3 ]]; then
    echo "usage: run_scenario.sh [--update] LIMO SCRIPT EXPECTED" >&2
    exit 2
fi
limo=$1 script=$2 expected=$3
name=$(basename "$script")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
actual="$data/actual.txt"
config=()
served="${script%.script}.config.json"
[[ -f "$served" ]] && config=(--config-url "file://$(cd "$(dirname "$served")" && pwd)/$(basename "$served")")
"$limo" --headless --fresh --data "$data" "${config[@]}" --script "$script" >"$actual" 2>&1
rc=$?
second="${script%.script}.2.script"
if [[ $rc -eq 0 && -f "$second" ]]; then
    "$limo" --headless --data "$data" "${config[@]}" --script "$second" >>"$actual" 2>&1
    rc=$?
fi

# Each run of identical lines as one line: the line, then "  [xN]" when it repeats.
fold() {
    awk 'function flush() { if (count > 1) printf "%s  [x%d]\n", last, count; else if (count == 1) print last }
         NR > 1 && $0 == last { count++; next }
         { flush(); last = $0; count = 1 }
         END { flush() }' "$1"
}

show_difference() {
    local folded
    folded=$(diff -u --label "$(basename "$expected") (runs folded)" --label "runner output (runs folded)" \
        <(fold "$expected") <(fold "$actual"))
    # Folding hides only what it cannot show (a missing last newline): then the plain diff.
    if [[ -n $folded ]]; then
        printf '%s\n' "$folded"
    else
        diff -u --label "$(basename "$expected")" --label "runner output" "$expected" "$actual"
    fi
}

if ! cmp -s "$expected" "$actual"; then
    if [[ $update == 1 ]]; then
        [[ -f $expected ]] && show_difference
        cp "$actual" "$expected"
        echo "scenario $name: rewrote $(basename "$expected") (runner exit $rc); review the diff above"
    else
        show_difference
        echo "scenario $name: output differs from $(basename "$expected") (runner exit $rc)"
        echo "scenario $name: to accept the new output, run it again with LIMO_UPDATE_SCENARIOS=1"
        exit 1
    fi
fi
# A scenario that shows the runner's error reports expects the failing exit code that goes with them.
want=0
grep -q '^# error: ' "$expected" && want=1
if [[ $rc -ne $want ]]; then
    echo "scenario $name: runner exited with $rc, expected $want"
    exit 1
fi
