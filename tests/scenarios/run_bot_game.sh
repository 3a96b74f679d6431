#!/usr/bin/env bash
# Lets the bot play the whole game from a fresh store (limo --headless --bot --fresh) and compares its own
# report lines ("# bot ...") with the expected ones, in order. A word of the expected output written as
# LOW-HIGH matches any number in that range; every other word must be the same. Usage: run_bot_game.sh LIMO EXPECTED
set -uo pipefail
limo=$1 expected=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$limo" --headless --bot --fresh --data "$data" >"$data/log.txt" 2>&1
rc=$?
grep '^# bot' "$data/log.txt" >"$data/actual.txt"
if ! awk '
    NR == FNR { want[FNR] = $0; wanted = FNR; next }
    {
        got = FNR
        if (FNR > wanted) { print "unexpected line " FNR ": " $0; bad = 1; next }
        n = split(want[FNR], w, " "); m = split($0, a, " ")
        ok = n == m
        for (i = 1; ok && i <= n; ++i) {
            if (w[i] ~ /^[0-9.]+-[0-9.]+$/) {
                split(w[i], r, "-")
                ok = a[i] ~ /^[0-9.]+$/ && a[i] + 0 >= r[1] + 0 && a[i] + 0 <= r[2] + 0
            } else ok = w[i] == a[i]
        }
        if (!ok) { print "line " FNR ": expected \"" want[FNR] "\", got \"" $0 "\""; bad = 1 }
    }
    END {
        if (got < wanted) { print "missing from line " got + 1 ": " want[got + 1]; bad = 1 }
        exit bad
    }' "$expected" "$data/actual.txt"; then
    echo "scenario bot_game: the bot's report differs from $(basename "$expected") (exit $rc); its lines:"
    cat "$data/actual.txt"
    exit 1
fi
if [[ $rc -ne 0 ]]; then
    echo "scenario bot_game: limo exited with $rc, expected 0"
    exit 1
fi
