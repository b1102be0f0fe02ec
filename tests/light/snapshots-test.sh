#!/usr/bin/env bash
# The light snapshot mode without a display: a folder that does not exist yet
# is made, the six bands of a build without shaders are written as PNG files,
# and the lines come in order.
# usage: snapshots-test.sh path/to/ombry
set -uo pipefail
ombry=${1:?ombry}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"

failed=0
fail()
{
    failed=$((failed + 1))
    echo "FAIL $*" >&2
}

out="$work/new/deeper/bands"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u BRISEL_SELFTEST HOME="$work/home" \
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
    XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run" \
    BRISEL_SNAPSHOT="$out" timeout 120 "$ombry" >"$work/out.txt" 2>"$work/err.txt"
code=$?
[ "$code" -eq 0 ] || fail "exit $code"
[ -d "$out" ] || fail "folder not made"

measured='^interior-(plain|tile): longest flat run [0-9]+ px, [0-9]+ value changes along the row$'
want=("shaders available: false" plain tile mask-clean ink-clean cover-bare cover-fallback)
[ "$(wc -l <"$work/out.txt")" -eq ${#want[@]} ] || fail "not ${#want[@]} lines"
for i in "${!want[@]}"; do
    line=$(sed -n "$((i + 1))p" "$work/out.txt")
    case ${want[$i]} in
    plain | tile)
        [[ "$line" =~ $measured && "$line" == interior-${want[$i]}:* ]] ||
            fail "line $((i + 1)): '$line'"
        ;;
    *) [ "$line" = "${want[$i]}" ] || fail "line $((i + 1)): '$line'" ;;
    esac
done

files=$(cd "$out" 2>/dev/null && ls | sort | tr '\n' ' ')
[ "$files" = "cover-bare.png cover-fallback.png ink-clean.png interior-plain.png interior-tile.png mask-clean.png " ] ||
    fail "files: $files"
for f in "$out"/*.png; do
    [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$f is no PNG"
done

# scale 2: a band of 520 × 152 pt is 1040 × 304 px, a cover band of 160 pt 320 px
size()
{
    echo $((16#$(od -An -tx1 -j16 -N4 "$1" | tr -d ' \n'))) \
        $((16#$(od -An -tx1 -j20 -N4 "$1" | tr -d ' \n')))
}
for name in interior-plain interior-tile mask-clean ink-clean; do
    [ "$(size "$out/$name.png")" = "1040 304" ] || fail "$name is $(size "$out/$name.png")"
done
for name in cover-bare cover-fallback; do
    [ "$(size "$out/$name.png")" = "320 320" ] || fail "$name is $(size "$out/$name.png")"
done

if [ "$failed" -ne 0 ]; then
    sed 's/^/    /' "$work/out.txt" "$work/err.txt" >&2
    exit 1
fi
echo "light snapshots: all checks passed"
