#!/usr/bin/env bash
# The Tovo command line end to end: the loopback stub of the Kesh server, a
# keyring of the test's own in a private D-Bus session, then no keyring at all.
# usage: cli-test.sh path/to/ombry path/to/kesh_stub path/to/keyring-run
set -uo pipefail
ombry=${1:?ombry}
stub=${2:?kesh_stub}
keyring_run=${3:?keyring-run}

work=$(mktemp -d)
stub_pid=
cleanup()
{
    [ -z "$stub_pid" ] || kill "$stub_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
expect()
{
    local label=$1 file=$2 line=$3
    if grep -qxF -- "$line" "$file"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL $label: no line '$line' in:" >&2
        sed 's/^/    /' "$file" >&2
    fi
}
expect_absent()
{
    local label=$1 file=$2 text=$3
    if grep -qF -- "$text" "$file"; then
        failed=$((failed + 1))
        echo "FAIL $label: '$text' appears in $file" >&2
    else
        passed=$((passed + 1))
    fi
}
expect_status()
{
    local label=$1 got=$2 want=$3
    if [ "$got" = "$want" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL $label: exit status $got, want $want" >&2
    fi
}

# The user's folders of every run below; the stub's log stays outside them.
user=$work/user
export HOME=$user/home XDG_CONFIG_HOME=$user/config XDG_DATA_HOME=$user/data \
       XDG_CACHE_HOME=$user/cache XDG_STATE_HOME=$user/state XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset BRISEL_SELFTEST BRISEL_SNAPSHOT BRISEL_LOG TOVO_LOGIN TOVO_PASSWORD TOVO_CODE DISPLAY
export QT_QPA_PLATFORM=offscreen

mkfifo "$work/stub-in"
"$stub" <"$work/stub-in" >"$work/stub.log" 2>&1 &
stub_pid=$!
exec 3>"$work/stub-in" # the stub lives while this stays open
for _ in $(seq 50); do
    grep -q '^port ' "$work/stub.log" 2>/dev/null && break
    sleep 0.1
done
port=$(sed -n 's/^port //p' "$work/stub.log" | head -n 1)
[ -n "$port" ] || { echo "cli-test: the stub did not start" >&2; exit 1; }
export NOTCH_TOVO_BASE=http://127.0.0.1:$port
base_line="base: 127.0.0.1:$port — local test server · vault service com.pendrel.tamrish.kesh.local-test"
password=stub-pass-7Q
service=com.pendrel.tamrish.kesh.local-test

cli()
{
    local out=$1
    shift
    env "$@" BRISEL_TOVO_CLI="$word" "$ombry" >"$work/$out" 2>>"$work/stderr"
}

# --- with a Secret Service -------------------------------------------------
cat >"$work/inside.sh" <<'INSIDE'
set -u
run() { local out=$1 word=$2; shift 2; env "$@" BRISEL_TOVO_CLI="$word" "$OMBRY" >"$WORK/$out" 2>>"$WORK/stderr"; echo $? >"$WORK/$out.status"; }
run probe.out probe
run signin.out signin TOVO_LOGIN=owner.test TOVO_PASSWORD="$PASSWORD" TOVO_CODE="12 34 56"
secret-tool lookup service "$SERVICE" >"$WORK/after-signin.vault" 2>/dev/null
run status.out status
run signout.out signout
secret-tool lookup service "$SERVICE" >"$WORK/after-signout.vault" 2>/dev/null
run upper.out Probe
INSIDE
OMBRY=$ombry WORK=$work PASSWORD=$password SERVICE=$service "$keyring_run" bash "$work/inside.sh"

expect "probe" "$work/probe.out" "$base_line"
expect "probe" "$work/probe.out" "state: notch API 1"
expect "probe" "$work/probe.out" 'requests built: ["GET /auth/state"]'
expect_status "probe" "$(cat "$work/probe.out.status")" 0

expect "signin" "$work/signin.out" "status: Signed in"
expect "signin" "$work/signin.out" \
    "session: Test Owner (owner.test) · ends 2099-01-01T00:00:00.000Z · id S1 · Secret Service (this user)"
expect_absent "signin" "$work/signin.out" "$password"
expect_absent "signin" "$work/signin.out" "123456"
expect_absent "signin" "$work/signin.out" "12 34 56"
expect_status "signin" "$(cat "$work/signin.out.status")" 0
if grep -q '"token":"STUB-' "$work/after-signin.vault" && ! grep -qF "$password" "$work/after-signin.vault"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAIL signin: the keyring item is not the session:" >&2
    cat "$work/after-signin.vault" >&2
fi

expect "status" "$work/status.out" \
    "after relaunch, before any network: vault has a session for owner.test, ends 2099-01-01T00:00:00.000Z · Secret Service (this user)"
expect "status" "$work/status.out" "status: Signed in"

expect "signout" "$work/signout.out" "after sign-out: vault EMPTY"
expect "signout" "$work/signout.out" "status: Signed out — sign in"
if [ -s "$work/after-signout.vault" ]; then
    failed=$((failed + 1))
    echo "FAIL signout: the keyring still holds an item" >&2
else
    passed=$((passed + 1))
fi

expect "Probe" "$work/upper.out" "unknown command Probe"
expect_status "Probe" "$(cat "$work/upper.out.status")" 1

# --- without a Secret Service ----------------------------------------------
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
word=signin cli nokeyring-signin.out TOVO_LOGIN=owner.test TOVO_PASSWORD="$password" TOVO_CODE=123456
expect_status "no keyring signin" $? 0
expect "no keyring signin" "$work/nokeyring-signin.out" "status: Signed in"
expect "no keyring signin" "$work/nokeyring-signin.out" \
    "session: Test Owner (owner.test) · ends 2099-01-01T00:00:00.000Z · id S1 · memory"
if grep -q '^form error: Could not keep the session in the Keychain: ' "$work/nokeyring-signin.out"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAIL no keyring signin: it does not say the session was not kept" >&2
fi
token=$(sed -n 's/^issued //p' "$work/stub.log" | tail -n 1)
if [ -n "$token" ] && ! grep -rqF -- "$token" "$user"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAIL no keyring signin: the token '$token' is in a file under the user's folders" >&2
fi
word=status cli nokeyring-status.out
expect "no keyring status" "$work/nokeyring-status.out" \
    "after relaunch, before any network: vault EMPTY · not stored"

word=signin cli nokeyring-empty-signin.out
expect_status "signin without input" $? 0
expect "signin without input" "$work/nokeyring-empty-signin.out" \
    "form error: Identifier and password are both needed."
word= cli empty-word.out
expect_status "empty word" $? 1
expect "empty word" "$work/empty-word.out" "unknown command "
# a base that is not loopback is ignored; a word that sends nothing, so that
# no request ever leaves for the tunnel's server
word=nothing cli https-base.out NOTCH_TOVO_BASE=https://127.0.0.1:$port
if head -n 1 "$work/https-base.out" | grep -q ' · vault service com.pendrel.tamrish.kesh$'; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAIL https base: not the default server:" >&2
    cat "$work/https-base.out" >&2
fi

echo "cli-test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
