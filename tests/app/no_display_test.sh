#!/usr/bin/env bash
# Without a display the video start fails: the program logs "Error: ..." at error level
# to log.txt, says why on its error output and ends with a non-zero status instead of
# crashing, or running on with a window nobody can see. Both with SDL choosing its video
# driver (it falls back to one that draws off screen) and with X11 named.
# Usage: bash no_display_test.sh BIN_DIR DATA_DIR
set -euo pipefail

bin_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

for driver in "" x11; do
  echo "--- SDL_VIDEODRIVER=${driver:-(unset)}"
  rm -f log.txt
  driver_setting=(-u SDL_VIDEODRIVER)
  [ -z "$driver" ] || driver_setting=(SDL_VIDEODRIVER="$driver")
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "${driver_setting[@]}" HOME="$work" GSETTINGS_BACKEND=memory \
    timeout 30 "$bin_dir/cartolux" 2> errors.txt || status=$?

  # 124 is the timeout, 128 and above a signal such as a crash.
  [ "$status" -ne 0 ] || fail "exit status 0 without a display"
  [ "$status" -lt 124 ] || fail "exit status $status: the program hung or crashed"
  [ -f log.txt ] || fail "log.txt was not written"
  grep -Eq '^\[[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\] \[error\] Error: .+' log.txt ||
    fail "no error line in log.txt: $(cat log.txt)"
  grep -q '^cartolux: the window cannot be opened: .' errors.txt ||
    fail "nothing said on the error output: $(cat errors.txt)"
done
echo "PASS"
