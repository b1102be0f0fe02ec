#!/usr/bin/env bash
# Construction sites end to end: the notch on a private X server with the
# Tovo switch on and a session kept in a keyring of the test's own, against
# the loopback stub of the Kesh server, whose hello lists "sites". The first
# cycle reads the event feed without a position and takes its head as a
# baseline: no pill, and no sites request. A screen lock and unlock give the
# next cycle, which reads the feed from that head; its finished phase comes
# up as a pill, and a click on the pill opens the "Construction" window,
# which reads the sites.
# usage: sites-test.sh ombry kesh_stub screensaver_stub scripts-folder
set -uo pipefail
exe=${1:?usage: sites-test.sh ombry kesh_stub screensaver_stub scripts}
stub=${2:?}
saver=${3:?}
scripts=${4:?}
. "$scripts/x11-session"
. "$(dirname "$0")/stub-session.sh"
command -v xdotool >/dev/null || { echo "sites-test: xdotool is missing (scripts/deps.txt)" >&2; exit 1; }

x11_start
# the longest hover delay: the pointer on its way to the pill opens nothing
x11_settings '{"tovo.on": true, "hover.openDelay": 1.0}'

# no replies: the site pill is the only one that comes up
stub_start "$stub" --no-replies --sites || { echo "sites-test: the stub did not start" >&2; exit 1; }

cat >"$work/inside.sh" <<'INSIDE'
set -uo pipefail
fail() { echo "sites-test: $*" >&2; exit 1; }
stub_log=$WORK/stub.log
app_log=$WORK/app.log

stub_signin

# the screensaver, owned on this session bus before the notch starts
saver_start

from=$(lines "$stub_log")
BRISEL_LOG=1 "$EXE" >"$app_log" 2>&1 &
app_pid=$!
stop() { kill "$app_pid" "$saver_pid" 2>/dev/null; wait "$app_pid" "$saver_pid" 2>/dev/null; }
trap stop EXIT

# launch: the feed read last, without a position, taken as the baseline
wait_line "$stub_log" "GET /api/_notch/events" "$from" || fail "no events request at launch"
wait_line "$app_log" "[live] cycle done" || fail "the first cycle did not end"
launch=$(tail -n +"$((from + 1))" "$stub_log")
want=$'GET /api/_notch/hello\nGET /api/_notch/pulse\nGET /api/_notch/replies\nGET /api/_notch/events'
[ "$launch" = "$want" ] || fail "launch requests:"$'\n'"$launch"
grep -qF "[sites] events baseline at 120" "$app_log" || fail "the first read was no baseline"
! grep -qF "[sites] event pill" "$app_log" || fail "the baseline raised a pill"

# a lock, then the unlock's cycle
lock_screen "$app_log" || fail "the lock did not reach the live loop"
from=$(lines "$stub_log")
done_from=$(lines "$app_log")
echo unlock >&4
wait_line "$app_log" "[live] cycle done" "$done_from" || fail "the cycle after the unlock did not end"
after=$(tail -n +"$((from + 1))" "$stub_log")
want=$'GET /api/_notch/pulse if-none-match="p1.stub"\nGET /api/_notch/events?since=120'
[ "$after" = "$want" ] || fail "after the unlock:"$'\n'"$after"
grep -qF "[sites] event pill: Floor 4 done" "$app_log" || fail "the finished phase raised no pill"
wait_line "$app_log" "[alert] band out" "$done_from" || fail "no pill came up"

from=$(lines "$stub_log")
click_pill "$app_log" "[sites] construction window shown" ||
    fail "a click on the pill opened no Construction window"
xdotool search --sync --name "^Construction$" >/dev/null || fail "no window named Construction"
wait_line "$stub_log" "GET /api/_notch/sites" "$from" || fail "the window read no sites"
echo "sites-test: a baseline at launch, the pill after the unlock, the window and its sites"
INSIDE

export -f wait_for wait_line lines stub_signin saver_start lock_screen click_pill
EXE=$exe SAVER=$saver WORK=$work "$scripts/keyring-run" bash "$work/inside.sh"
status=$?
[ $status -eq 0 ] || { echo "--- stub log"; cat "$work/stub.log"; echo "--- app log"; tail -n 80 "$work/app.log" 2>/dev/null; } >&2
exit $status
