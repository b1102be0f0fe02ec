#!/usr/bin/env bash
# The long press on the closed notch, on a private X server, signed in against
# the loopback stub with the Tovo switch on: a button held 1.3 s opens the ask
# bar in talk mode with the circle filled in coral; with no microphone the
# turn ends after the quiet wait and the coral goes. Keeps both pictures.
# usage: talk-press-test.sh ombry ask_stub screen-probe scripts-folder shots-folder
set -uo pipefail
exe=${1:?usage: talk-press-test.sh ombry ask_stub screen-probe scripts shots}
stub=${2:?}
probe=${3:?}
scripts=${4:?}
shots=${5:?}
command -v xdotool >/dev/null || { echo "talk-press-test: xdotool is missing (scripts/deps.txt)" >&2; exit 1; }
. "$scripts/x11-session"
. "$(dirname "$0")/stub-session.sh"
mkdir -p "$shots"

x11_start
xdotool mousemove 640 500
# the longest open delay: the press lands long before a dwell could open
x11_settings '{"tovo.on": true, "hover.openDelay": 1.0}'

stub_start "$stub" || { echo "talk-press-test: the stub did not start" >&2; exit 1; }

cat >"$work/inside.sh" <<'INSIDE'
set -uo pipefail
fail() { echo "talk-press-test: $*" >&2; exit 1; }
stub_log=$WORK/stub.log
app_log=$WORK/app.log

stub_signin

BRISEL_LOG=1 "$EXE" >"$app_log" 2>&1 &
app_pid=$!
trap 'kill $app_pid 2>/dev/null; wait $app_pid 2>/dev/null' EXIT
wait_line "$app_log" "[hover] pointer watch" || fail "the notch did not come up"
wait_line "$stub_log" "GET /api/_notch/hello" || fail "no hello"
"$PROBE" notch >/dev/null || fail "no notch drawn"

# come up onto the closed notch by device moves, then hold the button
for d in 200 140 80 40 20 14; do xdotool mousemove_relative -- 0 "-$d"; sleep 0.03; done
from=$(lines "$app_log")
xdotool mousedown 1
wait_line "$app_log" "[talk] armed (closed notch)" "$from" || fail "the press did not arm the talk"
sleep 1.3
xdotool mouseup 1
wait_line "$app_log" "[talk] long press → TOVO listens" "$from" || fail "the long press did not talk"
wait_line "$app_log" "[talk] phase listening" "$from" || fail "the voice did not listen"
"$PROBE" coral || fail "no coral circle under the notch"
"$PROBE" shot "$SHOTS/talk-listening.png" >/dev/null || fail "no picture of the bar"

# no microphone: nothing is heard, and the quiet wait ends the turn
wait_line "$app_log" "[talk] phase waiting" "$from" || fail "the turn did not end"
"$PROBE" nocoral || fail "the coral stayed after the turn"
"$PROBE" shot "$SHOTS/talk-waiting.png" >/dev/null || fail "no picture of the bar"
echo "talk-press-test: the long press listened in coral, and the quiet turn ended"
INSIDE

export -f wait_for wait_line lines stub_signin
EXE=$exe WORK=$work PROBE=$probe SHOTS=$shots "$scripts/keyring-run" bash "$work/inside.sh"
status=$?
[ $status -eq 0 ] || { echo "--- stub log"; cat "$work/stub.log"; echo "--- app log"; tail -n 60 "$work/app.log"; } >&2
exit $status
