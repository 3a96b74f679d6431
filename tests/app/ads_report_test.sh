#!/usr/bin/env bash
# --ads-report: totals of the ads a run showed, from the data folder's impression log; --csv prints them
# as CSV; --fresh starts the log anew. Usage: ads_report_test.sh LIMO
set -uo pipefail
limo=$1
fail() { echo "ads report: $*"; exit 1; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

[[ $("$limo" --data "$data/none" --ads-report) == "No ads shown yet." ]] || fail "an empty folder reports ads"
[[ ! -e "$data/none" ]] || fail "the report made the data folder"

# A store that is not one is said to be so, with a failing exit code, not reported as holding no ads.
mkdir "$data/garbage" && head -c 8192 /dev/zero >"$data/garbage/prefs.db"
out=$("$limo" --data "$data/garbage" --ads-report 2>&1)
rc=$?
[[ $rc -eq 1 && $out == "limo: cannot read the ads shown from $data/garbage/prefs.db: it is not a store of the game's settings"* ]] ||
    fail "a store that is not one: exit $rc: $out"

# Three seconds after start-up the two top banners go up, both from the secondary network.
printf 'frames 1\nwait 3.1\nquit\n' | "$limo" --headless --fresh --data "$data" >/dev/null || fail "the run failed"
csv=$("$limo" --data "$data" --ads-report --csv) || fail "--ads-report --csv exited with $?"
[[ $(head -1 <<<"$csv") == "day,network,format,shows,clicks,value" ]] || fail "no CSV header: $csv"
grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2},secondary,banner,2,0,0\.006000$' <<<"$csv" || fail "no banner totals: $csv"
table=$("$limo" --data "$data" --ads-report) || fail "--ads-report exited with $?"
grep -Eq '^[0-9-]{10} +secondary +banner +2 +0 +0\.0060$' <<<"$table" || fail "no banner row: $table"

printf 'quit\n' | "$limo" --headless --fresh --data "$data" >/dev/null || fail "the fresh run failed"
[[ $("$limo" --data "$data" --ads-report) == "No ads shown yet." ]] || fail "--fresh kept the old rows"
echo "ads report test passed"
