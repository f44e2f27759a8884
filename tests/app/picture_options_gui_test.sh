#!/usr/bin/env bash
# End to end under Xvfb: the Picture panel at the bottom of the Output tab. A malformed
# area is named in red and holds Render back; a mended one, a background colour and a scale
# give the picture cartolux-render draws with --area, --background and --scale.
# Usage: bash picture_options_gui_test.sh BIN_DIR DATA_DIR
set -euo pipefail

bin_dir=$(cd "$1" && pwd)
data_dir=$(cd "$2" && pwd)
source "$data_dir/../support/gui_driver.sh"
rerun_under_xvfb "$0" "$@"

make_work_folder
home_with_demo_world

# With the tab scrolled to its end, the panel's fields lie at these heights.
area_y=186
background_y=209
scale_y=232
scroll_to_the_end() {
  xdotool mousemove --window "$wid" 200 150
  sleep 0.3
  xdotool click --repeat 10 --delay 50 5
  sleep 0.5
}
clear_field() { xdotool key End; xdotool key --delay 120 --repeat 16 BackSpace; }

echo "--- a malformed area holds Render back"
start_program
tab_output
scroll_to_the_end
click 26 "$area_y"
click 240 "$area_y"
type_text "1,2,3"
sleep 0.3
screenshot picture-01-malformed
render_button
sleep 2
[ -e image.png ] && fail "Render drew with a malformed area"

echo "--- area, background and scale give the picture of cartolux-render"
click 240 "$area_y"
clear_field
type_text "99,119,-100,-80"
click 26 "$background_y"
click 240 "$background_y"
clear_field
type_text "1E90FF"
click 240 "$scale_y"
click 140 142 # 1:4 in the open list
sleep 0.3
screenshot picture-02-set
render_button
wait_for_total 30 1 || fail "the render did not finish"
wait_for_path image.png 5 || fail "image.png was not written"
"$bin_dir/cartolux-render" -q --area=-100,-80,99,119 --background 1E90FF --scale 4 \
  "$HOME/.minecraft/saves/Demo World" reference.png
[ "$(identify -format '%w x %h' image.png)" = "50 x 50" ] || fail "image.png is $(identify -format '%w x %h' image.png)"
same_pixels image.png reference.png || fail "image.png differs from cartolux-render's picture"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "PASS"
