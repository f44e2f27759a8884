#!/usr/bin/env bash
# Without a display the video start fails: the program logs "Error: ..." at error level
# to log.txt and ends with a non-zero status instead of crashing.
# Usage: bash no_display_test.sh BIN_DIR DATA_DIR
set -euo pipefail

bin_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" GSETTINGS_BACKEND=memory SDL_VIDEODRIVER=x11 \
  timeout 30 "$bin_dir/cartolux" || status=$?

# 124 is the timeout, 128 and above a signal such as a crash.
[ "$status" -ne 0 ] || fail "exit status 0 without a display"
[ "$status" -lt 124 ] || fail "exit status $status: the program hung or crashed"
[ -f log.txt ] || fail "log.txt was not written"
grep -Eq '^\[[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\] \[error\] Error: .+' log.txt ||
  fail "no error line in log.txt: $(cat log.txt)"
echo "PASS"
