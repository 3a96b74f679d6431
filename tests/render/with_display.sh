#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, so window tests can run side by side: Xvfb picks a
# free display number itself and says which, and goes when the command ends.
# Usage: with_display.sh COMMAND [ARGS...]
set -u
xvfb=$(command -v Xvfb) || exec "$@"  # no virtual display to be had: the command decides what that means
number_file=$(mktemp)
trap 'rm -f "$number_file"; [[ -n ${server:-} ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null' EXIT
"$xvfb" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
server=$!
for _ in $(seq 200); do
    [[ -s $number_file ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
number=$(tr -dc '0-9' <"$number_file")
if [[ -z $number ]]; then
    echo "with_display.sh: Xvfb did not start" >&2
    exec "$@"  # without DISPLAY: skipped, or failed under CI
fi
DISPLAY=":$number" "$@"
