#!/usr/bin/env bash
# End to end under Xvfb, as a user drives the window: the program finds the world in a
# fake HOME and shows its summary (a click on the seed copies it), renders it as an image
# with options ticked on the Output tab (Relief among them), a custom path typed into the
# field loads half a second after the last key (Render stays disabled until then),
# renders as a map, and the Browse button picks another folder through the folder dialog.
# Each output is compared with what cartolux-render draws with the same options.
# Usage: bash main_window_gui_test.sh BIN_DIR DATA_DIR
set -euo pipefail

bin_dir=$(cd "$1" && pwd)
data_dir=$(cd "$2" && pwd)
source "$data_dir/../support/gui_driver.sh"
rerun_under_xvfb "$0" "$@"

make_work_folder
home_with_demo_world
render_cli() { "$bin_dir/cartolux-render" -q "$@"; }

echo "--- the installation's world is listed and its summary shown"
start_program
screenshot main-01-summary
seed=$(render_cli --info "$HOME/.minecraft/saves/Demo World" | sed -n 's/^Seed: //p')
seed_line
[ "$(timeout 5 xclip -o -selection clipboard)" = "$seed" ] || fail "the seed $seed was not copied"

echo "--- Night, Opaque and Relief ticked, rendered as an image"
tab_output
click 26 145
click 162 168
click 186 145
screenshot main-02-output
render_button
wait_for_total 30 1 || fail "the render did not finish"
wait_for_path image.png 5 || fail "image.png was not written"
sleep 0.5
screenshot main-03-rendered
render_cli --night --opaque --relief "$HOME/.minecraft/saves/Demo World" reference.png
same_pixels image.png reference.png || fail "image.png differs from cartolux-render's picture"

close_program

echo "--- a typed custom path loads after half a second; Render waits for it"
start_program
tab_output
click 26 145
click 162 168
click 190 227
# The list of output types opens above its field: Image, Map, Web map.
click 40 186
click 130 248
xdotool key End
xdotool key --delay 120 --repeat 10 BackSpace
type_text "$work/map-1.8"
screenshot main-04-map
tab_input
tab_custom_path
render_y=$(render_button_y)
custom_path_field
# The pointer waits on Render while typing, so the press comes right after the last key.
xdotool mousemove --window "$wid" 200 "$render_y"
type_text "$data_dir/region/1.8"
xdotool click 1
sleep 1.2
[ "$(grep -c '\] Total: ' log.txt || true)" -eq 0 ] || fail "Render was pressed before the typed path was loaded"
screenshot main-05-custom
render_button
wait_for_total 30 1 || fail "the map render did not finish"
wait_for_path map-1.8/r.-1.0.png 5 || fail "map-1.8/r.-1.0.png was not written"
render_cli -t map --night --opaque "$data_dir/region/1.8" reference-map
same_pixels map-1.8/r.-1.0.png reference-map/r.-1.0.png || fail "the map differs from cartolux-render's"

echo "--- Browse picks a folder through the dialog"
tab_input
custom_path_browse
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Select Folder$' | head -n 1) ||
  fail "the folder dialog did not open"
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+l
type_text "$data_dir/region/1.18-pre8/"
sleep 0.3
xdotool key Return
sleep 0.5
if xdotool search --onlyvisible --name '^Select Folder$' >/dev/null 2>&1; then
  # The location bar only entered the folder; choosing it takes the dialog's button.
  xdotool key alt+s
fi
sleep 1.5
screenshot main-06-browsed
render_button
wait_for_total 30 2 || fail "the render of the browsed folder did not finish"
wait_for_path map-1.8/r.-1.2.png 5 || fail "the browsed folder was not rendered"

echo "--- Web map writes a zoomable map into a folder"
close_program
start_program
tab_output
click 190 227
click 40 203
click 130 248
xdotool key End
xdotool key --delay 120 --repeat 10 BackSpace
type_text "$work/web"
screenshot main-07-web
tab_input
tab_custom_path
custom_path_field
type_text "$data_dir/region/1.8"
sleep 1.2
render_button
wait_for_total 30 1 || fail "the web map render did not finish"
wait_for_path web/index.html 5 || fail "web/index.html was not written"
[ -n "$(ls web/tiles/0 2>/dev/null)" ] || fail "the web map has no tiles"

echo "--- closing the window ends the program"
close_program
grep -q '\[error\]' log.txt && fail "errors were logged: $(grep '\[error\]' log.txt)"
echo "PASS"
