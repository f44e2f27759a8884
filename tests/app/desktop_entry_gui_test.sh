#!/usr/bin/env bash
# The installed menu entry under Xvfb: its Exec line, run from the home folder with only the
# installed bin folder on the PATH, opens the window; its icon is in the hicolor theme.
# Usage: bash desktop_entry_gui_test.sh BIN_DIR DATA_DIR
set -euo pipefail

bin_dir=$(cd "$1" && pwd)
data_dir=$(cd "$2" && pwd)
source "$data_dir/../support/gui_driver.sh"
rerun_under_xvfb "$0" "$@"

make_work_folder

DESTDIR="$work/stage" cmake --install "$bin_dir/.." --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install (build the default target first)"; }
root="$work/stage/usr"
entry="$root/share/applications/cartolux.desktop"
[ -f "$entry" ] || fail "no desktop entry installed"

icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$root/share/icons/hicolor/256x256/apps/$icon.png" ] || fail "the icon '$icon' is not in the hicolor theme"
command=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$command" ] || fail "no Exec line"

export HOME="$work/home" GSETTINGS_BACKEND=memory
mkdir -p "$HOME"
cd "$HOME"
PATH="$root/bin:/usr/bin:/bin" $command &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --class "^$(sed -n 's/^StartupWMClass=//p' "$entry")\$" | head -n 1) ||
  fail "no window appeared"
[ -n "$wid" ] || fail "no window appeared"
sleep 0.5
title=$(timeout 10 xdotool getwindowname "$wid")
[ "$title" = "Cartolux 1.20" ] || fail "window title is '$title'"
timeout 10 "$bin_dir/send-window-close" "$wid"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status after closing the window"
echo "PASS"
