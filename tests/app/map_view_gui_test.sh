#!/usr/bin/env bash
# End to end under Xvfb: the Map tab draws the demo world's web map into the cache folder
# and shows it; a drag moves the picture by the dragged distance, a wheel step doubles or
# halves the scale about the pointer, the status line names the block under the pointer,
# and an unusable cache folder gives one line while the window keeps working.
# Usage: bash map_view_gui_test.sh BIN_DIR DATA_DIR
set -euo pipefail

bin_dir=$(cd "$1" && pwd)
data_dir=$(cd "$2" && pwd)
source "$data_dir/../support/gui_driver.sh"
rerun_under_xvfb "$0" "$@"

make_work_folder
home_with_demo_world
export XDG_CACHE_HOME="$work/cache"

# Every screenshot is kept in shots/, and in CARTOLUX_SCREENSHOTS when that is set.
shot() {
  mkdir -p shots
  import -window "$wid" "shots/$1.png"
  screenshot "$1"
}
tab_map() { click 195 17; }
# The view's empty background is #202020; the map's drawn pixels are what is not.
# Prints "width height left top" of the drawn pixels inside the view of screenshot $1.
map_box() {
  convert "$1" -crop "${view_w}x${view_h}+${view_x}+${view_y}" +repage -fill black -opaque '#202020' \
    -fuzz 0 -trim -format '%w %h %X %Y' info: | tr -d '+'
}
near() { [ $(( $1 - $2 )) -le "$3" ] && [ $(( $2 - $1 )) -le "$3" ]; }
read_text() { convert "$1" -resize 300% -colorspace Gray -negate "$1.ocr.png" && tesseract "$1.ocr.png" - 2>/dev/null; }

echo "--- the map of the demo world appears in the Map tab"
start_program
tab_map
folder=
for _ in $(seq 1 300); do
  folder=$(dirname "$(ls "$XDG_CACHE_HOME"/cartolux/*/map.json 2>/dev/null | head -n 1)" 2>/dev/null) || true
  [ -n "$folder" ] && [ "$folder" != . ] && break
  sleep 0.1
done
[ -n "$folder" ] && [ -f "$folder/map.json" ] || fail "no web map was drawn into the cache folder"
[ -e image.png ] && fail "the map view wrote the user's own output"
sleep 2
xdotool mousemove --window "$wid" 5 5
sleep 0.5
shot map-01-shown
# The view is the rectangle of background colour under the buttons.
find_map_view shots/map-01-shown.png
read -r w0 h0 x0 y0 <<<"$(map_box shots/map-01-shown.png)"
echo "view ${view_w}x${view_h}+${view_x}+${view_y}; map ${w0}x${h0}+${x0}+${y0}"
[ "$w0" -gt 20 ] && [ "$h0" -gt 20 ] || fail "the map is not shown"
greens=$(convert shots/map-01-shown.png -crop "${view_w}x${view_h}+${view_x}+${view_y}" +repage -depth 8 txt:- |
  awk 'NR > 1 { gsub(/[()]/, "", $2); split($2, c, ","); if (c[2] > c[1] + 20 && c[2] > c[3]) n++ } END { print n + 0 }')
blues=$(convert shots/map-01-shown.png -crop "${view_w}x${view_h}+${view_x}+${view_y}" +repage -depth 8 txt:- |
  awk 'NR > 1 { gsub(/[()]/, "", $2); split($2, c, ","); if (c[3] > c[1] + 60 && c[3] > c[2] + 30) n++ } END { print n + 0 }')
echo "green pixels $greens, blue pixels $blues"
[ "$greens" -gt 300 ] && [ "$blues" -gt 300 ] || fail "the map does not show the island's grass and sea"

echo "--- the status line shows the block under the pointer"
cx=$((view_x + view_w / 2)); cy=$((view_y + view_h / 2))
xdotool mousemove --window "$wid" $((cx + 40)) $((cy - 30))
sleep 0.5
shot map-02-pointer
# The font's zero has a dot, which tesseract reads as O or @.
convert shots/map-02-pointer.png -crop "400x20+0+$((view_y + view_h))" +repage -resize 400% -colorspace Gray \
  -negate -threshold 50% shots/status.png
status=$(tesseract shots/status.png - --psm 7 2>/dev/null | sed 's/[Oo@]/0/g')
echo "status: $status"
# The view fits the map's bounds, centred; block = centre + pixels from the view's centre / scale.
read -r expected_x expected_z <<<"$(python3 -c "
import json
b = json.load(open('$folder/map.json'))['blocks']
w, h = b['maxX'] - b['minX'] + 1, b['maxZ'] - b['minZ'] + 1
scale = min($view_w / w, $view_h / h)
print(int(b['minX'] + w / 2 + (40 + $view_w / 2 - $view_w // 2) / scale), int(b['minZ'] + h / 2 + (-30 + $view_h / 2 - $view_h // 2) / scale))")"
read -r shown_x shown_z <<<"$(sed -n 's/.*Bl.ck \(-\{0,1\}[0-9]*\), \(-\{0,1\}[0-9]*\).*/\1 \2/p' <<<"$status" | head -n 1)"
[ -n "${shown_x:-}" ] && [ -n "${shown_z:-}" ] || fail "the status line shows no block: '$status'"
# One screen pixel spans several blocks at the fitted scale.
near "$shown_x" "$expected_x" 8 && near "$shown_z" "$expected_z" 8 ||
  fail "the status line shows block $shown_x, $shown_z; expected about $expected_x, $expected_z"
xdotool mousemove --window "$wid" "$cx" "$cy"
sleep 0.3

echo "--- a drag moves the picture by the dragged distance"
xdotool mousedown 1
sleep 0.2
for step in 1 2 3 4; do xdotool mousemove --window "$wid" $((cx + step * 10)) $((cy + step * 5)); sleep 0.1; done
xdotool mouseup 1
sleep 0.5
xdotool mousemove --window "$wid" 5 5
sleep 0.5
shot map-03-dragged
read -r w1 h1 x1 y1 <<<"$(map_box shots/map-03-dragged.png)"
echo "map ${w1}x${h1}+${x1}+${y1}"
near "$x1" $((x0 + 40)) 1 && near "$y1" $((y0 + 20)) 1 && near "$w1" "$w0" 1 ||
  fail "a drag by 40, 20 moved the map from $x0, $y0 to $x1, $y1"

echo "--- a wheel step doubles, then halves, the scale about the pointer"
px=$((x1 + w1 / 2)); py=$((y1 + h1 / 2))
# One wheel step ($1: 4 up, 5 down) at the map pixel (px, py); screenshot $2, then the pointer
# leaves the view so it hides nothing.
wheel_step() {
  xdotool mousemove --window "$wid" $((view_x + px)) $((view_y + py))
  sleep 0.3
  xdotool click "$1"
  sleep 0.5
  xdotool mousemove --window "$wid" 5 5
  sleep 0.5
  shot "$2"
}
wheel_step 4 map-04-zoomed-in
read -r w2 h2 x2 y2 <<<"$(map_box shots/map-04-zoomed-in.png)"
echo "map ${w2}x${h2}+${x2}+${y2}"
near "$w2" $((w1 * 2)) 3 && near "$h2" $((h1 * 2)) 3 || fail "a wheel step up did not double the map ($w1 -> $w2)"
near "$x2" $((px - 2 * (px - x1))) 3 && near "$y2" $((py - 2 * (py - y1))) 3 ||
  fail "the zoom did not keep the point under the pointer in place"
wheel_step 5 map-05-zoomed-out
read -r w3 h3 x3 y3 <<<"$(map_box shots/map-05-zoomed-out.png)"
near "$w3" "$w1" 2 && near "$x3" "$x1" 2 && near "$y3" "$y1" 2 || fail "a wheel step down did not halve the scale back"
close_program
grep -q 'Map view: slowest frame while dragging' log.txt || fail "the frame time while dragging is not logged"

echo "--- a damaged tile in the cache is drawn again, never shown"
tile=$(ls "$folder"/tiles/0/*/*.png | head -n 1)
head -c 300 "$tile" > "$tile.part" && mv "$tile.part" "$tile"
start_program
tab_map
for _ in $(seq 1 300); do identify "$tile" >/dev/null 2>&1 && break; sleep 0.1; done
identify "$tile" >/dev/null 2>&1 || fail "the damaged tile $tile was not drawn again"
sleep 2
xdotool mousemove --window "$wid" 5 5
sleep 0.5
shot map-06-redrawn
read -r w4 h4 x4 y4 <<<"$(map_box shots/map-06-redrawn.png)"
near "$w4" "$w0" 1 && near "$x4" "$x0" 1 || fail "the map is not shown whole after the damaged tile"
close_program
grep -q 'cannot be read; the map is drawn anew' log.txt || fail "the damaged tile is not logged"

echo "--- an unusable cache folder gives one line; the rest of the window works"
rm -rf "$XDG_CACHE_HOME"
echo "a file, not a folder" > "$XDG_CACHE_HOME"
start_program
tab_map
sleep 1.5
shot map-07-no-cache
read_text shots/map-07-no-cache.png | tee shots/no-cache.txt
tr -s '\n' ' ' <shots/no-cache.txt | grep -qi 'cannot be made' || fail "no line says the cache folder cannot be made"
tab_input
render_button
wait_for_total 30 1 || fail "Render does not work while the cache folder is unusable"
[ -f image.png ] || fail "image.png was not written"
close_program
[ "$(grep -c 'cache folder' log.txt)" -ge 1 ] || fail "the log does not name the cache folder problem"
echo "PASS"
