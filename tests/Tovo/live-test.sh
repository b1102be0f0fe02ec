#!/usr/bin/env bash
# The live feed end to end: the notch on a private X server with the Tovo
# switch on and a session kept in a keyring of the test's own, against the
# loopback stub of the Kesh server. At launch the loop sends the hello, the
# pulse without If-None-Match, one replies request and the event feed's read
# (which this stub does not serve); a screen lock and unlock from the
# screensaver's name owner then give exactly one pulse, at once, with the ETag
# as the stub sent it, answered 304 and followed by no replies request, only
# the feed's read.
# usage: live-test.sh ombry kesh_stub screensaver_stub scripts-folder
set -uo pipefail
exe=${1:?usage: live-test.sh ombry kesh_stub screensaver_stub scripts}
stub=${2:?}
saver=${3:?}
scripts=${4:?}
. "$scripts/x11-session"
. "$(dirname "$0")/stub-session.sh"

x11_start
x11_settings '{"tovo.on": true}'

stub_start "$stub" || { echo "live-test: the stub did not start" >&2; exit 1; }

cat >"$work/inside.sh" <<'INSIDE'
set -uo pipefail
fail() { echo "live-test: $*" >&2; exit 1; }
stub_log=$WORK/stub.log
app_log=$WORK/app.log

# the session, kept in this run's keyring by the command line's sign-in
stub_signin

# the screensaver, owned on this session bus before the notch starts
saver_start

from=$(lines "$stub_log")
BRISEL_LOG=1 "$EXE" >"$app_log" 2>&1 &
app_pid=$!
stop() { kill "$app_pid" "$saver_pid" 2>/dev/null; wait "$app_pid" "$saver_pid" 2>/dev/null; }
trap stop EXIT

# launch: the hello, the pulse with no condition, one replies request
wait_line "$stub_log" "GET /api/_notch/replies" "$from" || fail "no replies request at launch"
wait_line "$app_log" "[live] cycle done" || fail "the first cycle did not end"
launch=$(tail -n +"$((from + 1))" "$stub_log")
want=$'GET /api/_notch/hello\nGET /api/_notch/pulse\nGET /api/_notch/replies\nGET /api/_notch/events'
[ "$launch" = "$want" ] || fail "launch requests:"$'\n'"$launch"

lock_screen "$app_log" || fail "the lock did not reach the live loop"
grep -qF "[lock] locked" "$app_log" || fail "the lock did not come through the lock watch"

from=$(lines "$stub_log")
done_from=$(lines "$app_log")
echo unlock >&4
wait_line "$stub_log" "GET /api/_notch/pulse" "$from" || fail "no pulse after the unlock"
wait_line "$app_log" "[live] cycle done" "$done_from" || fail "the cycle after the unlock did not end"
after=$(tail -n +"$((from + 1))" "$stub_log")
[ "$after" = $'GET /api/_notch/pulse if-none-match="p1.stub"\nGET /api/_notch/events' ] ||
    fail "after the unlock, want one pulse with the kept ETag, the event feed and nothing else:"$'\n'"$after"
grep -qF "[tovo] GET /api/_notch/pulse → 304" "$app_log" || fail "the pulse was not answered 304"
echo "live-test: launch and unlock requests as expected"
INSIDE

export -f wait_for wait_line lines stub_signin saver_start lock_screen
EXE=$exe SAVER=$saver WORK=$work "$scripts/keyring-run" bash "$work/inside.sh"
status=$?
[ $status -eq 0 ] || { echo "--- stub log"; cat "$work/stub.log"; echo "--- app log"; tail -n 60 "$work/app.log"; } >&2
exit $status
