#!/usr/bin/env bash
# Web enquiries end to end: the notch on a private X server with the Tovo
# switch on and a session kept in a keyring of the test's own, against the
# loopback stub of the Kesh server. While the hello lacks "leads", a whole
# cycle sends no leads request. Once it lists "leads", the first cycle reads
# the enquiries after the pulse and the replies (and before the event feed,
# which this stub does not serve), with the session's token and
# no If-None-Match; the enquiry the stub received minutes ago comes up as a
# pill; a click on it opens the "Website enquiry" window, whose Return (the
# WhatsApp button) asks for the enquiry's link. The stub's link is a local
# file: nothing opens and no opened mark is posted.
# usage: leads-test.sh ombry kesh_stub scripts-folder
set -uo pipefail
exe=${1:?usage: leads-test.sh ombry kesh_stub scripts}
stub=${2:?}
scripts=${3:?}
. "$scripts/x11-session"
. "$(dirname "$0")/stub-session.sh"
command -v xdotool >/dev/null || { echo "leads-test: xdotool is missing (scripts/deps.txt)" >&2; exit 1; }

x11_start
# the longest hover delay: the pointer on its way to the pill opens nothing
x11_settings '{"tovo.on": true, "hover.openDelay": 1.0}'

export KESH_STUB_LEADS=$work/serve-leads
# no replies: the enquiry's pill is the only one that comes up
stub_start "$stub" --no-replies || { echo "leads-test: the stub did not start" >&2; exit 1; }

cat >"$work/inside.sh" <<'INSIDE'
set -uo pipefail
fail() { echo "leads-test: $*" >&2; exit 1; }
stub_log=$WORK/stub.log
app_pid=
stop() { [ -n "$app_pid" ] && { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; }; app_pid=; }
trap stop EXIT
launch() {
    BRISEL_LOG=1 "$EXE" >"$1" 2>&1 &
    app_pid=$!
}

stub_signin

# without the feature: a whole cycle, and not one leads request
from=$(lines "$stub_log")
launch "$WORK/app-without.log"
wait_line "$WORK/app-without.log" "[live] cycle done" || fail "the first cycle did not end"
stop
if tail -n +"$((from + 1))" "$stub_log" | grep -qF "/api/_notch/leads"; then
    fail "a leads request without the feature: $(tail -n +"$((from + 1))" "$stub_log")"
fi

# with it: the enquiries come after the pulse and the replies, unconditional
touch "$KESH_STUB_LEADS"
from=$(lines "$stub_log")
app_log=$WORK/app.log
launch "$app_log"
wait_line "$stub_log" "GET /api/_notch/leads" "$from" || fail "no leads request at launch"
wait_line "$app_log" "[live] cycle done" || fail "the first cycle did not end"
got=$(tail -n +"$((from + 1))" "$stub_log")
want=$'GET /api/_notch/hello\nGET /api/_notch/pulse\nGET /api/_notch/replies\nGET /api/_notch/leads\nGET /api/_notch/events'
[ "$got" = "$want" ] || fail "launch requests:"$'\n'"$got"
grep -qF "[tovo] GET /api/_notch/leads → 200" "$app_log" || fail "the leads read was refused"
grep -qF "[leads] 1 rows, 1 new" "$app_log" || fail "the enquiry was not announced"
wait_line "$app_log" "[alert] band out" || fail "no pill came up"

click_pill "$app_log" "[leads] enquiry window shown" ||
    fail "a click on the pill opened no enquiry window"

from=$(lines "$stub_log")
xdotool search --sync --name "Website enquiry" windowactivate --sync key --clearmodifiers Return ||
    fail "the enquiry window could not take the Return key"
wait_line "$stub_log" "GET /api/_notch/leads/41/link" "$from" || fail "Return asked for no link"
wait_line "$app_log" "[leads] no link to open for 41" || fail "the file link was not refused"
if tail -n +"$((from + 1))" "$stub_log" | grep -qF "/opened"; then
    fail "an opened mark after a refused link: $(tail -n +"$((from + 1))" "$stub_log")"
fi
echo "leads-test: no leads request without the feature; with it, the pill, the window and a refused file link"
INSIDE

export -f wait_for wait_line lines stub_signin click_pill
EXE=$exe WORK=$work "$scripts/keyring-run" bash "$work/inside.sh"
status=$?
[ $status -eq 0 ] || { echo "--- stub log"; cat "$work/stub.log"; echo "--- app log"; tail -n 80 "$work/app.log" 2>/dev/null; } >&2
exit $status
