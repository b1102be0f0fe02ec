# Sourced by the Tovo screen tests: the loopback stub of the Kesh server, the
# command line's sign-in against it, and the ask bar's hot key. Definitions
# only; the waits (wait_line, lines) come from the script that sources this.
#
#   stub_start STUB [ARG...]  starts STUB (with ARGs) with its log in $work/stub.log, alive while
#                         descriptor 3 stays open, and points NOTCH_TOVO_BASE at it
#   stub_signin           signs in as the stub's account, the session kept in the
#                         keyring of the run; calls the script's own fail
#   open_ask_bar LOG      presses control+alt+K until LOG says the bar opened
#   saver_start           starts $SAVER, the screensaver's name owner on the run's bus, fed
#                         through descriptor 4; sets saver_pid; calls the script's own fail
#   lock_screen LOG       has the screensaver lock until LOG says the live loop sleeps
#   click_pill LOG TEXT   clicks the pill under the notch until LOG says TEXT

stub_start() {
    mkfifo "$work/stub-in"
    "$@" <"$work/stub-in" >"$work/stub.log" 2>&1 &
    pids+=($!)
    exec 3>"$work/stub-in" # the stub lives while this stays open
    wait_line "$work/stub.log" "port " || return 1
    NOTCH_TOVO_BASE=http://127.0.0.1:$(sed -n 's/^port //p' "$work/stub.log" | head -n 1)
    export NOTCH_TOVO_BASE
}

stub_signin() {
    env QT_QPA_PLATFORM=offscreen BRISEL_TOVO_CLI=signin TOVO_LOGIN=owner.test \
        TOVO_PASSWORD=stub-pass-7Q TOVO_CODE=123456 "$EXE" >"$WORK/signin.out" 2>&1 ||
        fail "the sign-in failed: $(cat "$WORK/signin.out")"
    grep -qx "status: Signed in" "$WORK/signin.out" || fail "not signed in: $(cat "$WORK/signin.out")"
}

# the grab may land a moment after the notch is up: press until the bar opens
open_ask_bar() {
    local _
    for _ in $(seq 20); do
        xdotool key --clearmodifiers ctrl+alt+k
        WAIT=2 wait_line "$1" "[ask] open ask" && return 0
    done
    return 1
}

saver_start() {
    mkfifo "$WORK/saver-in"
    "$SAVER" <"$WORK/saver-in" >"$WORK/saver.log" 2>&1 &
    saver_pid=$!
    exec 4>"$WORK/saver-in"
    wait_line "$WORK/saver.log" "owned" || fail "the screensaver stub owns nothing: $(cat "$WORK/saver.log")"
}

# the name's owner may still be looked up: lock until the notch has it (a
# repeat of a lock in force changes nothing)
lock_screen() {
    local _
    for _ in $(seq 40); do
        echo lock >&4
        WAIT=1 wait_line "$1" "[live] asleep" && return 0
    done
    return 1
}

# the pill hangs under the notch, at the top centre of the 1280-wide screen
click_pill() {
    local _
    for _ in $(seq 10); do
        xdotool mousemove 640 66 click 1
        WAIT=2 wait_line "$1" "$2" && return 0
    done
    return 1
}
