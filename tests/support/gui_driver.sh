# Helpers shared by the end-to-end GUI tests; sourced, not run. The window is 400 x 300
# and every coordinate below is relative to it.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the calling script (its path and arguments given) once more under a virtual X server.
rerun_under_xvfb() {
  [ -n "${CARTOLUX_UNDER_XVFB:-}" ] && return 0
  export CARTOLUX_UNDER_XVFB=1
  exec xvfb-run -a -s '-screen 0 1280x1024x24' bash "$@"
}

# Sets work to a new temporary folder; at exit the program (pid), if still running, is
# killed and the folder removed.
make_work_folder() {
  work=$(mktemp -d)
  pid=
  trap 'if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; fi; rm -rf "$work"' EXIT
}

# Makes a fake HOME (under $work) whose installation holds the demo world as "Demo World",
# and works in $work.
home_with_demo_world() {
  export HOME="$work/home" GSETTINGS_BACKEND=memory
  mkdir -p "$HOME/.minecraft/saves/Demo World"
  cp -r "$data_dir/../../data/demo-world/." "$HOME/.minecraft/saves/Demo World/"
  cd "$work"
}

# Starts the program in the current folder and sets pid and wid.
start_program() {
  "$bin_dir/cartolux" &
  pid=$!
  # A search may meet a helper window as it goes away; it is simply asked again.
  wid=
  for _ in $(seq 1 150); do
    wid=$(xdotool search --onlyvisible --class '^cartolux$' 2>/dev/null | head -n 1) || true
    [ -n "$wid" ] && break
    sleep 0.2
  done
  if [ -z "$wid" ]; then
    # Tells a program that hangs before its window from one that ended.
    if kill -0 "$pid" 2>/dev/null; then fail "no window appeared; the program is still running"; fi
    status=0
    wait "$pid" || status=$?
    pid=
    fail "no window appeared; the program ended with status $status"
  fi
  sleep 1
}

# Closes the window as a window manager would; the program must end with status 0.
close_program() {
  timeout 10 "$bin_dir/send-window-close" "$wid"
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# A click as a user makes it: move, let the window see the pointer, press and release.
click() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.3
  xdotool click 1
  sleep 0.4
}

type_text() { xdotool type --delay 20 "$1"; }

# Saves a picture of the window under name $1 when CARTOLUX_SCREENSHOTS names a folder.
screenshot() {
  if [ -n "${CARTOLUX_SCREENSHOTS:-}" ]; then
    mkdir -p "$CARTOLUX_SCREENSHOTS"
    import -window "$wid" "$CARTOLUX_SCREENSHOTS/$1.png"
  fi
}

# Waits up to $2 seconds (default 30) for the file or folder $1.
wait_for_path() {
  for _ in $(seq 1 $((${2:-30} * 10))); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to $1 seconds for "Total:" to appear in log.txt for the $2-th time.
wait_for_total() {
  for _ in $(seq 1 $(($1 * 10))); do
    [ "$(grep -c '\] Total: ' log.txt || true)" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# True when the two PNG files hold the same pixels.
same_pixels() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

# Sets view_w, view_h, view_x and view_y to the Map tab's view in screenshot $1: the
# rectangle of its empty background (#202020) under the row of buttons.
find_map_view() {
  read -r view_w view_h view_x view_y <<<"$(convert "$1" -crop 400x200+0+45 +repage \
    -fill white +opaque '#202020' -fill black -opaque '#202020' -negate -trim -format '%w %h %X %Y' info: | tr -d '+')"
  view_y=$((view_y + 45))
  [ "$view_w" -gt 300 ] && [ "$view_h" -gt 100 ] || fail "no map view found ($view_w x $view_h)"
}

# Tab and widget positions.
tab_input() { click 30 17; }
tab_output() { click 80 17; }
tab_advanced() { click 143 17; }
tab_minecraft_path() { click 60 40; }
tab_custom_path() { click 160 40; }
custom_path_field() { click 150 63; }
custom_path_browse() { click 365 63; }
seed_line() { click 100 180; }

# The Render button moves up when the outcome of a job is shown under it: find it as the
# lowest blue band of the window's column x = 300.
render_button_y() {
  import -window "$wid" -crop 1x300+300+0 -depth 8 txt:- | awk '
    NR > 1 {
      split($1, at, /[,:]/); gsub(/[()]/, "", $2); split($2, rgb, ",")
      if (rgb[3] > rgb[1] + 40) { if (run == 0) start = at[2]; run++ }
      else { if (run >= 12) found = start + int(run / 2); run = 0 }
    }
    END { if (run >= 12) found = start + int(run / 2); print found }'
}

render_button() {
  local y
  y=$(render_button_y)
  [ -n "$y" ] || fail "no Render button found"
  click 200 "$y"
}
