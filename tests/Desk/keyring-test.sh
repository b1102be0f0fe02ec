#!/usr/bin/env bash
# A test binary against a real Secret Service: a gnome-keyring of the test's
# own in a private D-Bus session, its files and runtime folder in a scratch
# folder.
# usage: keyring-test.sh path/to/keyring-run path/to/binary [gtest arguments...]
set -euo pipefail
keyring_run=${1:?keyring-run}
tests=${2:?binary}
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
       XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$keyring_run" "$tests" "$@"
