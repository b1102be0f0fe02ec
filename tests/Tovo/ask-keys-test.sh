#!/usr/bin/env bash
# The ask bar's hot keys in the notch itself, run under scripts/a11y-run: with
# words selected in a test window's focused edit, control+alt+K opens the bar
# with them offered as context, its window under the notch, and Escape closes
# it. The top centre of the screen with the bar open is saved as ask-bar.png
# in the shots folder.
# usage: ask-keys-test.sh ombry grab_window screen-probe shots-folder
set -uo pipefail
exe=${1:?usage: ask-keys-test.sh ombry grab_window screen-probe shots}
win=${2:?}
probe=${3:?}
shots=${4:?}
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state
unset NOTCH_TOVO_BASE
pids=()
cleanup() {
    exec 3>&- 2>/dev/null
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
}
trap cleanup EXIT
fail() {
    echo "ask-keys-test: $*" >&2
    echo "--- app log" >&2
    tail -n 40 "$work/app.log" >&2
    exit 1
}
# waits for a line holding TEXT in FILE after line FROM, up to $WAIT seconds (60)
wait_line() {
    local end=$((SECONDS + ${WAIT:-60}))
    while [ $SECONDS -lt $end ]; do
        tail -n +"$((${3:-0} + 1))" "$1" 2>/dev/null | grep -qF -- "$2" && return 0
        sleep 0.1
    done
    return 1
}
. "$(dirname "$0")/stub-session.sh"

mkdir -p "$XDG_CONFIG_HOME/com.pendrel.tamrish"
echo '{"tovo.on": true}' >"$XDG_CONFIG_HOME/com.pendrel.tamrish/settings.json"

mkfifo "$work/win-in"
"$win" "Ask source" <"$work/win-in" >"$work/win.log" 2>&1 &
pids+=($!)
exec 3>"$work/win-in"
wait_line "$work/win.log" "shown" || fail "the test window did not show"

BRISEL_LOG=1 "$exe" >"$work/app.log" 2>&1 &
pids+=($!)
wait_line "$work/app.log" "[hover] pointer watch" || fail "the notch did not come up"

echo select-words >&3
wait_line "$work/win.log" "done select-words" || fail "the words were not selected"
xdotool search --name "Ask source" windowactivate --sync >/dev/null 2>&1 ||
    fail "the test window could not be activated"

open_ask_bar "$work/app.log" || fail "control+alt+K did not open the bar"
grep -qF "[ask] open ask · selection 9" "$work/app.log" ||
    fail "the selected words were not offered: $(grep -F '[ask] open' "$work/app.log")"
bar=$(xdotool search --name "^Ask TOVO$" | head -n 1)
[ -n "$bar" ] || fail "no bar window"
eval "$(xdotool getwindowgeometry --shell "$bar")"
[ "$WIDTH" = 460 ] || fail "the bar is $WIDTH wide"
screen_w=$(xdotool getdisplaygeometry | cut -d' ' -f1)
[ $((X + WIDTH / 2)) -eq $((screen_w / 2)) ] || fail "the bar is not centred: x $X"
[ "$Y" -ge 8 ] && [ "$Y" -le 80 ] || fail "the bar is not under the top edge: y $Y"
mkdir -p "$shots"
"$probe" shot "$shots/ask-bar.png" || fail "no picture of the bar"

from=$(wc -l <"$work/app.log")
xdotool key Escape
wait_line "$work/app.log" "[ask] closed" "$from" || fail "Escape did not close the bar"
echo "ask-keys-test: the hot key opened the bar with the selection, Escape closed it"
