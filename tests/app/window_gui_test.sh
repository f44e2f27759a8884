#!/usr/bin/env bash
# End to end under Xvfb: the window "Cartolux 1.20" appears with its icon, "log.txt" is
# truncated at each start, and closing the window (or a quit request) ends the program
# with status 0.
# Usage: bash window_gui_test.sh BIN_DIR DATA_DIR
set -euo pipefail

bin_dir=$(cd "$1" && pwd)
data_dir=$(cd "$2" && pwd)
source "$data_dir/../support/gui_driver.sh"
rerun_under_xvfb "$0" "$@"

make_work_folder

export HOME="$work/home" GSETTINGS_BACKEND=memory
mkdir -p "$HOME"
cd "$work"

# Starts the program and sets pid and wid (its window).
start_program() {
  "$bin_dir/cartolux" &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --class '^cartolux$' | head -n 1) ||
    fail "no window appeared"
  [ -n "$wid" ] || fail "no window appeared"
  # Let a few frames pass so the program is in its loop.
  sleep 0.5
}

# Waits for the program to end and sets status; a program that does not end fails.
wait_for_exit() {
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  status=0
  wait "$pid" || status=$?
  pid=
}

echo "--- first start: title, icon, log file, window close"
start_program
title=$(timeout 10 xdotool getwindowname "$wid")
[ "$title" = "Cartolux 1.20" ] || fail "window title is '$title'"
icon_size=$(timeout 10 xprop -id "$wid" -notype -f _NET_WM_ICON 32c ' $0 $1' _NET_WM_ICON)
[ "$icon_size" = "_NET_WM_ICON 256 256" ] || fail "window icon: '$icon_size'"
[ -f log.txt ] || fail "log.txt was not created"
timeout 10 "$bin_dir/send-window-close" "$wid"
wait_for_exit
[ "$status" -eq 0 ] || fail "exit status $status after closing the window"

echo "--- second start: log file truncated"
echo "junk from an earlier run" > log.txt
start_program
[ -f log.txt ] || fail "log.txt is missing"
grep -q junk log.txt && fail "log.txt was not truncated"
timeout 10 "$bin_dir/send-window-close" "$wid"
wait_for_exit
[ "$status" -eq 0 ] || fail "exit status $status after closing the window"

echo "--- third start: a quit request (SIGTERM) ends the program too"
start_program
kill -TERM "$pid"
wait_for_exit
[ "$status" -eq 0 ] || fail "exit status $status after a quit request"

echo "PASS"
