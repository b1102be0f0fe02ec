#!/usr/bin/env bash
# The Tovo snapshot mode without a display: five pictures and five "wrote"
# lines, the same again into the same folder, and a folder it cannot write.
# usage: snapshots-test.sh path/to/ombry
set -uo pipefail
ombry=${1:?ombry}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail()
{
    failed=$((failed + 1))
    echo "FAIL $*" >&2
}

snap()
{
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" \
        XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
        XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run" \
        BRISEL_TOVO_SNAPSHOT="$1" timeout 60 "$ombry" >"$2" 2>"$2.err"
}
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"

names="older-server signed-out signed-in signed-in-veiled lip-veiled"
for round in first second; do
    out="$work/pictures"
    snap "$out" "$work/$round.txt"
    code=$?
    [ "$code" -eq 0 ] || fail "$round run: exit $code"
    [ "$(wc -l <"$work/$round.txt")" -eq 5 ] || fail "$round run: not five lines"
    i=0
    for name in $names; do
        i=$((i + 1))
        line=$(sed -n "${i}p" "$work/$round.txt")
        file="$out/tovo-$name.png"
        if [ "$name" = lip-veiled ]; then
            [ "$line" = "wrote $file" ] || fail "$round line $i: '$line'"
        else
            [[ "$line" =~ ^wrote\ "$file"\ [0-9]+×[0-9]+$ ]] || fail "$round line $i: '$line'"
        fi
        [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
            fail "$round: $file is no PNG"
    done
done

# a folder under a plain file cannot be made: nothing written, nothing said, exit 1
: >"$work/plain"
snap "$work/plain/pictures" "$work/refused.txt"
code=$?
[ "$code" -eq 1 ] || fail "unwritable folder: exit $code"
! grep -q '^wrote' "$work/refused.txt" || fail "unwritable folder: a wrote line"

if [ "$failed" -ne 0 ]; then
    sed 's/^/    /' "$work/first.txt" "$work/first.txt.err" >&2
    exit 1
fi
echo "tovo snapshots: all checks passed"
