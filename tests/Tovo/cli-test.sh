#!/usr/bin/env bash
# The Tovo command line end to end: the loopback stub of the Kesh server, a
# keyring of the test's own in a private D-Bus session, then no keyring at all.
# The feature verbs run against three stubs: the self-test's figures, other
# figures, ids and ETag (--second), and no replies (--no-replies).
# usage: cli-test.sh path/to/ombry path/to/kesh_stub path/to/keyring-run
set -uo pipefail
ombry=${1:?ombry}
stub=${2:?kesh_stub}
keyring_run=${3:?keyring-run}

work=$(mktemp -d)
stub_pids=()
cleanup()
{
    local pid
    for pid in "${stub_pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
# has_line -F|-E LABEL FILE LINE: FILE holds LINE, as text or as an extended pattern
has_line()
{
    local how=$1 label=$2 file=$3 line=$4
    if grep -qx "$how" -- "$line" "$file"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL $label: no line '$line' in:" >&2
        sed 's/^/    /' "$file" >&2
    fi
}
expect() { has_line -F "$@"; }
expect_match() { has_line -E "$@"; }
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

# start_stub NAME [ARGS...]: a stub alive while the script runs, its log in
# $work/NAME.log; sets stub_port to its port
stub_port=
start_stub()
{
    local name=$1 fd
    shift
    mkfifo "$work/$name-in"
    "$stub" "$@" <"$work/$name-in" >"$work/$name.log" 2>&1 &
    stub_pids+=($!)
    exec {fd}>"$work/$name-in" # the stub lives while this stays open
    stub_port=
    for _ in $(seq 600); do
        stub_port=$(sed -n 's/^port //p' "$work/$name.log" 2>/dev/null | head -n 1)
        [ -n "$stub_port" ] && return 0
        kill -0 "${stub_pids[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    echo "cli-test: the stub $name did not start" >&2
    exit 1
}
stub_pids=()
start_stub stub
port=$stub_port
start_stub second --second
second_port=$stub_port
start_stub empty --no-replies
empty_port=$stub_port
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

# the feature verbs: first without a session, then signed in again
run pulse-out.out pulse
signin() { run "signin-$1.out" signin NOTCH_TOVO_BASE="$2" TOVO_LOGIN=owner.test TOVO_PASSWORD="$PASSWORD" TOVO_CODE=123456; }
signin first "$NOTCH_TOVO_BASE"
run pulse.out pulse
run replies.out replies
run replies-wait.out replies TOVO_WAIT_NEW=0.5
wc -l <"$WORK/stub.log" >"$WORK/nan.from"
run replies-nan.out replies TOVO_WAIT_NEW=soon
wc -l <"$WORK/stub.log" >"$WORK/nan.to"
run lens.out lens TOVO_LENS_TEXT=F27-C3
run lens-url.out lens TOVO_LENS_TEXT=https://example.com/a
run shots.out shots TOVO_SHOT_DIR="$WORK/shots"
mkdir -p "$WORK/tmp"
run shots-tmp.out shots TMPDIR="$WORK/tmp"
run handled.out handled TOVO_REPLY_ID=m1
run pulses.out pulses
# a second server with other figures, ids and ETag
signin second "$SECOND"
run second-pulse.out pulse NOTCH_TOVO_BASE="$SECOND"
run second-replies.out replies NOTCH_TOVO_BASE="$SECOND"
# a server whose replies are empty
signin empty "$EMPTY"
run empty-shots.out shots NOTCH_TOVO_BASE="$EMPTY" TOVO_SHOT_DIR="$WORK/empty-shots"
INSIDE
OMBRY=$ombry WORK=$work PASSWORD=$password SERVICE=$service \
    SECOND=http://127.0.0.1:$second_port EMPTY=http://127.0.0.1:$empty_port \
    "$keyring_run" bash "$work/inside.sh"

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

# --- the feature verbs -----------------------------------------------------
at=http://127.0.0.1:$port
second_at=http://127.0.0.1:$second_port
f=$work/pulse-out.out
expect "pulse signed out" "$f" "status: Signed out — sign in · features pulse=false · loop continues=false"
expect_match "pulse signed out" "$f" "pulse: none — .*"

f=$work/pulse.out
expect_status "pulse" "$(cat "$f.status")" 0
expect "pulse" "$f" "status: Signed in · features pulse=true · loop continues=true"
expect "pulse" "$f" "server: cash \$620,000 · overdue 2 \$97,000 worst Tarek Pseudo F27-C3 \$77,000 34 d · today 1 \$50,000 · week 2 \$220,000 · waiting r2 a0 d2"
expect_match "pulse" "$f" "ears: left 2 \(terracotta\) · right 4 · ring 1 h (29|30) min left · stale false"
expect_match "pulse" "$f" "VEILED ears: left 2 \(neutral\) · right 4 · ring 1 h (29|30) min left · stale false"
expect "pulse" "$f" "row: Cash today = \$620,000 → $at/#dashboard"
expect "pulse" "$f" "row: Overdue · 2 = \$97,000  [worst Tarek Pseudo · F27-C3 · \$77,000 · 34 d] → $at/#relances"
expect "pulse" "$f" "VEILED row: Cash today = \$••• → $at/#dashboard"
expect "pulse" "$f" "VEILED row: Overdue · 2 = \$•••  [worst T.P. · F27-C3 · \$••• · 34 d] → $at/#relances"
expect "pulse" "$f" 'second cycle: ["GET /api/_notch/pulse"] → figures kept: $620,000'
expect "pulse" "$work/stub.log" 'GET /api/_notch/pulse if-none-match="p1.stub"'

f=$work/replies.out
expect "replies" "$f" "status: Signed in · replies configured=true"
expect_match "replies" "$f" 'reply m1: Tarek Pseudo · F27-C3 · Overdue \$77,000 · 34 days · window ends [-0-9T:.]+Z → 22 h (59|60) min left ring 0\.96'
expect_match "replies" "$f" 'reply m2: Lina Fauxnom · F26-C3 · Overdue \$20,000 · 10 days · window ends [-0-9T:.]+Z → 1 h (29|30) min left ring 0\.06 ripe'
expect "replies" "$f" "   pill: Lina Fauxnom — Ok merci"
expect "replies" "$f" "   veiled: L.F. — Hidden while sharing · Overdue \$••• · 10 days"
expect "replies" "$f" 'pills dropped on this first fetch: ["m2"]'
expect_absent "replies" "$f" "no new pill"
expect "replies wait" "$work/replies-wait.out" "no new pill"
# a wait that is no number waits for nothing and fetches nothing more
expect_absent "replies wait soon" "$work/replies-nan.out" "no new pill"
nan_replies=$(sed -n "$(($(cat "$work/nan.from") + 1)),$(cat "$work/nan.to")p" "$work/stub.log" |
    grep -c '^GET /api/_notch/replies$')
expect_status "replies wait soon: replies requests" "$nan_replies" 1

f=$work/lens.out
expect "lens" "$f" 'selection: "F27-C3" → dov F27-C3'
expect "lens" "$f" 'peek: Tarek Pseudo · F27-C3 · $77,000 overdue'
expect "lens" "$f" 'peek veiled: T.P. · F27-C3 · $••• overdue'
expect "lens" "$f" 'card F27-C3: Price $300,000 | Paid $100,000 | Remaining $200,000 | Overdue $77,000 · 34 days | Next due 8 Oct 2026 · $50,000 | Last payment 12 Jun 2026 · $100,000 · TP-2026-001'
expect "lens" "$f" 'card veiled: Price $••• | Paid $••• | Remaining $••• | Overdue $••• · 34 days | Next due 8 Oct 2026 · $••• | Last payment 12 Jun 2026 · $••• · TP-2026-001'
expect "lens" "$f" "open in TOVO: $at/#dossier/c1"
expect "lens" "$f" 'requests built: ["GET /api/_notch/hello", "GET /api/_notch/who?q=F27-C3&kind=dov"]'
f=$work/lens-url.out
expect "lens address" "$f" 'selection: "https://example.com/a" → not recognised'
expect "lens address" "$f" 'peek: Nothing to look up — select a dov, a receipt, a phone number or a name'
expect "lens address" "$f" 'requests built: []'

# pictures: at least 1280 pixels wide (the PNG header's width, big-endian)
png_width()
{
    local b
    read -ra b < <(od -An -tu1 -j16 -N4 "$1")
    echo $(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))
}
expect_pictures()
{
    local label=$1 folder=$2 name width
    shift 2
    for name in "$@"; do
        width=$( [ -f "$folder/$name" ] && png_width "$folder/$name" || echo 0)
        if [ "$width" -ge 1280 ]; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
            echo "FAIL $label: $folder/$name is $width pixels wide" >&2
        fi
    done
}
pictures=(tovo-pulse-open.png tovo-pulse-veiled.png tovo-reply-pill.png)
f=$work/shots.out
expect_status "shots" "$(cat "$f.status")" 0
expect "shots" "$f" "status: Signed in · pulse ok · replies 2"
for name in "${pictures[@]}"; do expect "shots" "$f" "wrote $work/shots/$name"; done
expect_pictures "shots" "$work/shots" "${pictures[@]}"
expect_status "shots in the temporary folder" "$(cat "$work/shots-tmp.out.status")" 0
expect_pictures "shots in the temporary folder" "$work/tmp" "${pictures[@]}"

f=$work/handled.out
expect "handled" "$f" 'before: ["m1", "m2"]'
expect "handled" "$f" "handled m1: ok"
expect "handled" "$f" 'after refetch: ["m2"]'
expect "handled" "$work/stub.log" "POST /api/_notch/replies/m1/done"

expect "pulses" "$work/pulses.out" "unknown command pulses"
expect_status "pulses" "$(cat "$work/pulses.out.status")" 1

# the same lines show another server's figures, ids and ETag
f=$work/second-pulse.out
expect "second pulse" "$f" "server: cash \$455,500 · overdue 3 \$131,000 worst Tarek Pseudo F27-C3 \$61,000 12 d · today 1 \$75,000 · week 4 \$310,000 · waiting r2 a0 d2"
expect "second pulse" "$f" "row: Cash today = \$455,500 → $second_at/#dashboard"
expect "second pulse" "$f" 'second cycle: ["GET /api/_notch/pulse"] → figures kept: $455,500'
expect "second pulse" "$work/second.log" 'GET /api/_notch/pulse if-none-match="p2.other"'
f=$work/second-replies.out
expect_match "second replies" "$f" 'reply k8: Lina Fauxnom · F26-C3 · Overdue \$20,000 · 10 days · window ends [-0-9T:.]+Z → (59 min|1 h 0 min) left ring 0\.04 ripe'
expect "second replies" "$f" 'pills dropped on this first fetch: ["k8"]'

# no reply: two pictures, then the failure, and the word is not unknown
f=$work/empty-shots.out
expect_status "shots without replies" "$(cat "$f.status")" 1
expect "shots without replies" "$f" "status: Signed in · pulse ok · replies 0"
expect "shots without replies" "$f" "no reply to render"
expect_absent "shots without replies" "$f" "unknown command"
expect_status "shots without replies: pictures" "$(grep -c '^wrote ' "$f")" 2
expect_pictures "shots without replies" "$work/empty-shots" tovo-pulse-open.png tovo-pulse-veiled.png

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
