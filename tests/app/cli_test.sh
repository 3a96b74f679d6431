#!/usr/bin/env bash
# The command line: --help lists every option, --version names the version and commit, and an unknown option
# gets one line and exit code 2. Usage: cli_test.sh LIMO
set -uo pipefail
limo=$1
fail() { echo "cli: $*"; exit 1; }

help=$("$limo" --help) || fail "--help exited with $?"
for option in --help --version --headless --script --data --fresh --config-url --seed --check-config --ads-report --csv; do
    grep -q -- "$option" <<<"$help" || fail "--help does not list $option"
done

version=$("$limo" --version) || fail "--version exited with $?"
[[ "$version" =~ ^limo\ [0-9]+\.[0-9]+\.[0-9]+\ \(commit\ ([0-9a-f]{7,}|unknown)\)$ ]] ||
    fail "--version printed '$version'"

for bad in "--no-such-option" "--seed" "--seed notanumber" "stray-argument"; do
    # shellcheck disable=SC2086
    out=$("$limo" $bad 2>&1 </dev/null)
    rc=$?
    [[ $rc -eq 2 ]] || fail "'limo $bad' exited with $rc, expected 2"
    [[ $(wc -l <<<"$out") -eq 1 ]] || fail "'limo $bad' printed more than one line: $out"
done
echo "cli test passed"
