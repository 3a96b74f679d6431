#!/usr/bin/env bash
# Plays a scenario script through the headless runner on a fresh data folder and compares what it prints
# with the expected output beside it. When NAME.2.script sits beside NAME.script, the runner is started a
# second time with it on the same data folder (not fresh), and its output follows the first run's in the
# same comparison. When NAME.config.json sits beside NAME.script, both runs take their remote configuration
# from it instead of the bundled one. Usage: run_scenario.sh LIMO SCRIPT EXPECTED
set -uo pipefail
limo=$1 script=$2 expected=$3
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
if ! diff -u "$expected" "$actual"; then
    echo "scenario $(basename "$script"): output differs from $(basename "$expected") (runner exit $rc)"
    exit 1
fi
# A scenario that shows the runner's error reports expects the failing exit code that goes with them.
want=0
grep -q '^# error: ' "$expected" && want=1
if [[ $rc -ne $want ]]; then
    echo "scenario $(basename "$script"): runner exited with $rc, expected $want"
    exit 1
fi
