#!/usr/bin/env bash
# The command line's veil verb: with no sound server, with the screen-watcher
# switch off, and under a private sound server while a copy of pacat named
# zoom records from one of its inputs, then while another program plays too.
set -uo pipefail
exe=${1:?usage: veil-cli-test.sh ombry pulse-run}
pulse_run=${2:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

expect() { # output, wanted line
    grep -qxF -- "$2" <<<"$1" || { echo "veil-cli-test: missing \"$2\" in:"; echo "$1"; status=1; }
}

run() { # settings json, then the environment of the run
    local home=$1; shift
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" \
        BRISEL_TOVO_CLI=veil "$@" "$exe" 2>&1
}

mkdir -p "$work/a" "$work/b/config/com.pendrel.tamrish"
out=$(run "$work/a" PULSE_SERVER=unix:$work/none)
expect "$out" "veil reasons now: none"
expect "$out" "screen-watcher SPI: on · cameras 0 · audio processes 0"

echo '{"veil.screenWatcher": false}' >"$work/b/config/com.pendrel.tamrish/settings.json"
out=$(run "$work/b" PULSE_SERVER=unix:$work/none)
expect "$out" "screen-watcher SPI: off · cameras 0 · audio processes 0"

# a copy, not a link: /proc/<pid>/exe of a link names the real binary
pacat=$(command -v pacat) || { echo "veil-cli-test: no pacat" >&2; exit 77; }
mkdir -p "$work/bin" "$work/c"
cp "$pacat" "$work/bin/zoom"
cat >"$work/inner.sh" <<INNER
#!/usr/bin/env bash
"$work/bin/zoom" --record -d ombry_mic_a >/dev/null &
rec=\$!
for _ in \$(seq 100); do
    pactl list short source-outputs | grep -q . && break
    sleep 0.1
done
veil() {
    HOME="$work/c" XDG_CONFIG_HOME="$work/c/config" XDG_DATA_HOME="$work/c/data" \
        XDG_CACHE_HOME="$work/c/cache" XDG_STATE_HOME="$work/c/state" \
        BRISEL_TOVO_CLI=veil env -u DISPLAY "$exe" >"\$1" 2>&1
}
veil "$work/pulse.out"
# a player counts as well: a sink input of a third process
pacat --playback -d ombry_out </dev/zero &
play=\$!
for _ in \$(seq 100); do
    pactl list short sink-inputs | grep -q . && break
    sleep 0.1
done
veil "$work/play.out"
kill \$rec \$play
INNER
chmod +x "$work/inner.sh"
"$pulse_run" "$work/inner.sh"
rc=$?
[ $rc -eq 77 ] && { echo "veil-cli-test: no sound server, the last case skipped"; exit $status; }
out=$(cat "$work/pulse.out")
expect "$out" "veil reasons now: Zoom is using the microphone"
expect "$out" "screen-watcher SPI: on · cameras 0 · audio processes 1"
out=$(cat "$work/play.out")
expect "$out" "veil reasons now: Zoom is using the microphone"
expect "$out" "screen-watcher SPI: on · cameras 0 · audio processes 2"
exit $status
