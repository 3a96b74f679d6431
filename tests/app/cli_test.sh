#!/usr/bin/env bash
# The command line: --help lists every option, --version names the version and commit, and an unknown option
# gets one line and exit code 2. Usage: cli_test.sh LIMO
set -uo pipefail
limo=$1
fail() { echo "cli: $*"; exit 1; }

help=$("$limo" --help) || fail "--help exited with $?"
for option in --help --version --headless --script --data --fresh --config-url --seed --check-config --config-schema --ads-report --csv --record --replay --bot; do
    grep -q -- "$option" <<<"$help" || fail "--help does not list $option"
done

version=$("$limo" --version) || fail "--version exited with $?"
[[ "$version" =~ ^limo\ [0-9]+\.[0-9]+\.[0-9]+\ \(commit\ ([0-9a-f]{7,}|unknown)\)$ ]] ||
    fail "--version printed '$version'"

for bad in "--no-such-option" "--seed" "--seed notanumber" "stray-argument" "--version --bogus" "--bogus --version"; do
    # shellcheck disable=SC2086
    out=$("$limo" $bad 2>&1 </dev/null)
    rc=$?
    [[ $rc -eq 2 ]] || fail "'limo $bad' exited with $rc, expected 2"
    [[ $(wc -l <<<"$out") -eq 1 ]] || fail "'limo $bad' printed more than one line: $out"
done
out=$("$limo" --check-config "" 2>&1 </dev/null)
rc=$?
[[ $rc -eq 2 && $(wc -l <<<"$out") -eq 1 ]] || fail "'limo --check-config \"\"' exited with $rc: $out"
# A recorded script replays to the state it ended in; a replay file that is not whole is refused in one line.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'prefs Level = 1\nload GamePlay\nframes 30\nkey w down\nframes 40\nkey w up\nframes 10\nstate\n' >"$work/run.script"
recorded=$("$limo" --headless --fresh --data "$work/data" --record "$work/run.replay" --script "$work/run.script") ||
    fail "the recorded run exited with $?"
state=$(grep '^# state ' <<<"$recorded")
[[ -n $state ]] || fail "the recorded run printed no state"
replayed=$("$limo" --replay "$work/run.replay") || fail "the replay exited with $?: $(tail -3 <<<"$replayed")"
[[ $(grep '^# state ' <<<"$replayed") == "$state" ]] || fail "the replay ended in another state than $state"
head -c 100 "$work/run.replay" >"$work/cut.replay"
sed 's/load GamePlay/load Mainmenu/' "$work/run.replay" >"$work/changed.replay"
for damaged in cut changed; do
    out=$("$limo" --replay "$work/$damaged.replay" 2>&1)
    rc=$?
    [[ $rc -eq 2 ]] || fail "replaying the $damaged file exited with $rc, expected 2"
    [[ $(wc -l <<<"$out") -eq 1 && $out == "limo: cannot replay "* ]] || fail "replaying the $damaged file printed: $out"
done
for target in "$work/no-such-folder/run.replay" "$work"; do
    out=$("$limo" --headless --record "$target" </dev/null 2>&1)
    rc=$?
    [[ $rc -eq 2 && $(wc -l <<<"$out") -eq 1 ]] || fail "recording to $target: exit $rc, printed: $out"
done
# --config-url and --check-config take a plain file path as they take its file:// address.
assets=$(dirname "$(dirname "$limo")")/assets
cp "$assets/remote-config.json" "$work/my config.json"
printf 'wait 2\n' >"$work/wait.script"
for url in "$work/my config.json" "file://$work/my%20config.json"; do
    out=$("$limo" --headless --fresh --data "$work/url" --config-url "$url" --script "$work/wait.script" 2>&1) ||
        fail "--config-url '$url' exited with $?"
    grep -q 'New settings loaded this session' <<<"$out" || fail "--config-url '$url' was not read: $(tail -3 <<<"$out")"
    "$limo" --check-config "$url" >/dev/null || fail "--check-config '$url' exited with $?"
done
# A level the bot cannot finish ends a scripted run with its reason and exit code 1.
printf 'prefs Level = 1\nload GamePlay\nbot on\nwait 2\nload Mainmenu\nframes 2\n' >"$work/leave.script"
out=$("$limo" --headless --fresh --data "$work/leave" --script "$work/leave.script" 2>&1)
rc=$?
[[ $rc -eq 1 ]] || fail "the bot's failed level exited with $rc, expected 1"
grep -qx '# bot level 1 failed: the level left for Mainmenu before it was complete' <<<"$out" ||
    fail "the bot's failed level printed: $(grep '^# bot' <<<"$out")"
# Where the build has a window, `limo` links none of its libraries and hands a run with a window over to the
# window's program beside it: with no display that program says so in one line. A `limo` without its window's
# program says that instead.
if [[ -x "$(dirname "$limo")/limo-window" ]]; then
    ldd "$limo" | grep -q 'libSDL2' && fail "limo itself links SDL2"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$limo" --data "$work/window" 2>&1 </dev/null)
    rc=$?
    [[ $rc -eq 2 && $out == *"no display"* ]] || fail "a run with a window and no display: exit $rc, printed: $out"
    cp "$limo" "$work/alone"
    out=$(LIMO_ASSETS="$(dirname "$0")/../../assets" "$work/alone" --data "$work/window" 2>&1 </dev/null)
    rc=$?
    [[ $rc -eq 2 && $(wc -l <<<"$out") -eq 1 && $out == "limo: cannot open the window: "* ]] ||
        fail "a limo without the window's program: exit $rc, printed: $out"
fi
echo "cli test passed"
