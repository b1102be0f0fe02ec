#!/usr/bin/env bash
# A question typed into the ask bar of the notch itself and sent with Return,
# on a private X server, signed in against the loopback stub in a keyring of
# the test's own, under a French desktop: the post carries "question",
# "historique" and "langue" in that order, "langue" is "fr", and the next
# question carries the first with its answer in "historique".
# usage: ask-send-test.sh ombry ask_stub scripts-folder
set -uo pipefail
exe=${1:?usage: ask-send-test.sh ombry ask_stub scripts}
stub=${2:?}
scripts=${3:?}
. "$scripts/x11-session"
. "$(dirname "$0")/stub-session.sh"

x11_start
x11_settings '{"tovo.on": true}'

stub_start "$stub" || { echo "ask-send-test: the stub did not start" >&2; exit 1; }

cat >"$work/inside.sh" <<'INSIDE'
set -uo pipefail
fail() { echo "ask-send-test: $*" >&2; exit 1; }
stub_log=$WORK/stub.log
app_log=$WORK/app.log

stub_signin

# a French desktop
LANGUAGE=fr_FR:fr LANG=fr_FR.UTF-8 BRISEL_LOG=1 "$EXE" >"$app_log" 2>&1 &
app_pid=$!
trap 'kill $app_pid 2>/dev/null; wait $app_pid 2>/dev/null' EXIT
wait_line "$app_log" "[hover] pointer watch" || fail "the notch did not come up"
wait_line "$stub_log" "GET /api/_notch/hello" || fail "no hello"

open_ask_bar "$app_log" || fail "control+alt+K did not open the bar"
sleep 0.5
ask() {
    local from
    from=$(lines "$stub_log")
    xdotool type --delay 30 "$1"
    xdotool key Return
    wait_line "$stub_log" "body " "$from" || fail "\"$1\" was not posted"
    tail -n +"$((from + 1))" "$stub_log" | sed -n 's/^body //p' | head -n 1
}
first=$(ask "Who is late?")
second=$(ask "And before her?")
want1='{"question":"Who is late?","historique":[],"langue":"fr"}'
want2='{"question":"And before her?","historique":[{"role":"user","content":"Who is late?"},{"role":"assistant","content":"Answer 1"}],"langue":"fr"}'
[ "$first" = "$want1" ] || fail "first body: $first"
[ "$second" = "$want2" ] || fail "second body: $second"
echo "ask-send-test: both questions posted as expected"
INSIDE

export -f wait_for wait_line lines stub_signin open_ask_bar
EXE=$exe WORK=$work "$scripts/keyring-run" bash "$work/inside.sh"
status=$?
[ $status -eq 0 ] || { echo "--- stub log"; cat "$work/stub.log"; echo "--- app log"; tail -n 40 "$work/app.log"; } >&2
exit $status
