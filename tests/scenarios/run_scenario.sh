#!/usr/bin/env bash
# Plays a scenario script through the headless runner on a fresh data folder and compares what it prints
# with the expected output beside it. Usage: run_scenario.sh LIMO SCRIPT EXPECTED
set -uo pipefail
limo=$1 script=$2 expected=$3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
actual="$data/actual.txt"
"$limo" --headless --fresh --data "$data" --script "$script" >"$actual" 2>&1
rc=$?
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
