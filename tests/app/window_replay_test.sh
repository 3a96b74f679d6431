#!/usr/bin/env bash
# A window's recording replays headless to the state it ended in: a script driving the window from the main
# menu (the city behind it) into a level, with the keyboard, and back to the menu, and a player's window
# closed by SIGTERM on the main menu. Runs under xvfb-run on Mesa's software renderer. Usage: window_replay_test.sh LIMO
set -uo pipefail
limo=$1
fail() { echo "window replay: $*"; exit 1; }
command -v xvfb-run >/dev/null || { echo "skipped: no xvfb-run"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$work/state"
# The game in a window: with LIMO_WINDOW_PRELOAD, the libraries a checked build keeps loaded to the end.
window=("$limo")
[[ -n ${LIMO_WINDOW_PRELOAD:-} ]] && window=(env "LD_PRELOAD=$LIMO_WINDOW_PRELOAD" "$limo")

# replays NAME: the recording NAME.replay plays again to the recorded state.
replays() {
    local out
    out=$("$limo" --replay "$work/$1.replay" 2>&1) || fail "$1 replayed to another state: $(tail -n 3 <<<"$out")"
    grep -qxF "# replay ends in the recorded state" <<<"$out" || fail "$1: no verdict: $(tail -n 3 <<<"$out")"
}

# A window's frame is at least 1/60 s of game time: 200 of them pass the main menu's opening at 3 s.
cat >"$work/drive.script" <<'EOF'
frames 200
scene
prefs Level = 0
load GamePlay
wait 1
key w down
wait 1.5
key w up
key escape down
key escape up
frames 10
load Mainmenu
frames 30
scene
quit
EOF
xvfb-run -a -s "-screen 0 1280x720x24" "${window[@]}" --fresh --data "$work/scripted" --script "$work/drive.script" \
    --record "$work/scripted.replay" >"$work/scripted.log" 2>&1 || fail "the scripted window failed: $(tail -n 5 "$work/scripted.log")"
[[ $(grep -cxF "# scene Mainmenu" "$work/scripted.log") -eq 2 ]] || fail "the script did not go by the main menu"
replays scripted

# The player's window: no script, closed by the desktop's SIGTERM once the main menu is up.
xvfb-run -a -s "-screen 0 1280x720x24" "${window[@]}" --fresh --data "$work/played" --record "$work/played.replay" \
    >"$work/played.log" 2>&1 &
player=$!
# The top banners go up on the frame before the main menu opens.
for _ in $(seq 1 300); do
    grep -q "^ShowTop" "$work/played.log" 2>/dev/null && break
    sleep 0.2
done
sleep 1
# xvfb-run's child is the game.
kill -TERM "$(pgrep -P "$player" -f -- "--record $work/played.replay")" 2>/dev/null || kill -TERM "$player"
wait "$player" || fail "the player's window failed: $(tail -n 5 "$work/played.log")"
[[ -s $work/played.replay ]] || fail "SIGTERM left no recording: $(tail -n 5 "$work/played.log")"
replays played
echo "window replay test passed"
