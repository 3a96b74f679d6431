#!/usr/bin/env bash
# The player's window as the desktop sees it: titled with the game's name (the main menu's title and the
# desktop entry's Name) and carrying the icon script's 64 x 64 icon; without a display, one line saying why. Run on a display of its own; skipped
# (77) without one, failed under CI=true.
# Usage: window_test.sh LIMO SOURCE_DIR
set -uo pipefail
limo=$1 source=$2
fail() { echo "window: $*"; exit 1; }
# Without a display it says so in one line, naming the display it tried and why, and exits with 2.
for display in "" ":987"; do
    # (Under LeakSanitizer its list of the suppressions used is not the game's to print.)
    out=$(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR DISPLAY="$display" \
        LSAN_OPTIONS="${LSAN_OPTIONS:-}:print_suppressions=0" "$limo" 2>&1 </dev/null)
    rc=$?
    [[ $rc -eq 2 && $(wc -l <<<"$out") -eq 1 ]] || fail "with DISPLAY='$display': exit $rc, printed: $out"
    [[ -z $display && $out == *"DISPLAY and WAYLAND_DISPLAY are not set"* ||
       -n $display && $out == *"(DISPLAY=$display): no X server answers there"* ]] ||
        fail "with DISPLAY='$display' it printed: $out"
done
if [[ -z ${DISPLAY:-} ]]; then
    [[ ${CI:-} == true ]] && fail "no display"
    echo "window: no display, skipped"; exit 77
fi
title=$(sed -n 's/.*kGameTitle = "\(.*\)";/\1/p' "$source/scenes/mainmenu_scene.h")
[[ -n $title ]] || fail "kGameTitle not found in scenes/mainmenu_scene.h"
grep -qx "Name=@LIMO_TITLE@" "$source/packaging/limo.desktop" &&
    grep -q "set(LIMO_TITLE \"$title\")" "$source/packaging/CMakeLists.txt" ||
    fail "the desktop entry's Name is not \"$title\""

work=$(mktemp -d)
trap 'kill "$game" 2>/dev/null; rm -rf "$work"' EXIT
printf 'wait 30\n' >"$work/hold.script"
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "$limo" --fresh --data "$work/data" --script "$work/hold.script" \
    >"$work/log.txt" 2>&1 &
game=$!
icon=
for _ in $(seq 100); do
    icon=$(xprop -name "$title" _NET_WM_ICON 2>/dev/null | head -c 200) && [[ $icon == *"Icon (64 x 64)"* ]] && break
    kill -0 "$game" 2>/dev/null || fail "the game ended before its window showed: $(tail -3 "$work/log.txt")"
    sleep 0.2
done
[[ $icon == *"Icon (64 x 64)"* ]] || fail "no window titled \"$title\" with a 64 x 64 icon: ${icon:-none found}"
echo "window test passed"
