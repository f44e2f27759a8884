#!/usr/bin/env bash
# End to end under Xvfb: the Map tab marks the spawn and the players of the world shown
# (red squares named beside them, name and block in a tooltip under the pointer, read
# again on "Redraw map") until its "Markers" switch is turned off, and draws the region
# grid with the regions' names once its "Grid" switch is turned on.
# Usage: bash map_layers_gui_test.sh BIN_DIR DATA_DIR
set -euo pipefail

bin_dir=$(cd "$1" && pwd)
data_dir=$(cd "$2" && pwd)
source "$data_dir/../support/gui_driver.sh"
source "$data_dir/../support/player_files.sh"
rerun_under_xvfb "$0" "$@"

make_work_folder
home_with_demo_world
export XDG_CACHE_HOME="$work/cache"
world="$HOME/.minecraft/saves/Demo World"
alex=0c4f7a3e-5b1d-4d8e-9a2b-3c4d5e6f7a8b
steve=8667ba71-b85a-4004-af54-457a9734eed7
# Alex at (100.5, 64, -200.5) in the overworld, Steve in the nether; names from the
# usercache.json beside the world folder.
mkdir "$world/playerdata"
player_file "$world/playerdata/$alex.dat" 4059200000000000 4050000000000000 c069100000000000 minecraft:overworld
player_file "$world/playerdata/$steve.dat" 3ff0000000000000 4000000000000000 4008000000000000 minecraft:the_nether
user_cache "$HOME/.minecraft/saves/usercache.json" Alex "$alex" Steve "$steve"

tab_map() { click 195 17; }
shot() {
  mkdir -p shots
  xdotool mousemove --window "$wid" "${2:-5}" "${3:-5}"
  sleep 0.6
  import -window "$wid" "shots/$1.png"
  screenshot "$1"
}
# The pixels of the map view in screenshot $1, as "x y r g b" lines.
view_pixels() {
  convert "$1" -crop "${view_w}x${view_h}+${view_x}+${view_y}" +repage -depth 8 txt:- |
    awk 'NR > 1 { split($1, at, /[,:]/); gsub(/[()]/, "", $2); split($2, c, ","); print at[1], at[2], c[1], c[2], c[3] }'
}
# Pixels of the players' red (220, 30, 30).
red_pixels() { view_pixels "$1" | awk '$3 == 220 && $4 == 30 && $5 == 30' ; }
# Columns of the view that are dark grid line from top to bottom where nothing is drawn.
line_columns() {
  view_pixels "$1" | awk -v h="$view_h" '$3 < 24 && $3 == $4 && $4 == $5 { n[$1]++ } END { for (x in n) if (n[x] > h / 3) c++; print c + 0 }'
}
read_text() { # read_text IMAGE CROP PSM: the words tesseract reads in that part, enlarged
  convert "$1" -crop "$2" +repage -resize 400% -colorspace Gray -negate "$1.ocr.png"
  tesseract "$1.ocr.png" - --psm "$3" 2>/dev/null | tr -s '\n' ' '
}
# Clicks the button or switch named $1, found where tesseract reads its name in the row of
# buttons.
press() {
  local x y
  convert shots/layers-01-markers.png -crop 400x24+0+28 +repage -resize 400% -colorspace Gray -negate shots/row.png
  read -r x y <<<"$(tesseract shots/row.png - --psm 7 tsv 2>/dev/null |
    awk -F'\t' -v w="$1" '$12 == w { print int(($7 + $9 / 2) / 4), int(($8 + $10 / 2) / 4) + 28; exit }')"
  [ -n "${x:-}" ] || fail "no $1 switch found"
  click "$x" "$y"
}

echo "--- the map of the demo world with its spawn and Alex"
start_program
tab_map
json=
for _ in $(seq 1 300); do
  json=$(grep -l '"Alex"' "$XDG_CACHE_HOME"/cartolux/*/map.json 2>/dev/null | head -n 1) || true
  [ -n "$json" ] && break
  sleep 0.1
done
[ -n "$json" ] || fail "no map with Alex was drawn into the cache folder"
sleep 2
shot layers-01-markers
find_map_view shots/layers-01-markers.png
red_pixels shots/layers-01-markers.png >red.txt
# One 5 x 5 square: Steve is in the nether.
[ "$(wc -l <red.txt)" -eq 25 ] || fail "not Alex's square alone: $(wc -l <red.txt) red pixels"
read -r ax ay <<<"$(awk '{ x += $1; y += $2 } END { print int(x / NR), int(y / NR) }' red.txt)"
text=$(read_text shots/layers-01-markers.png "80x20+$((view_x + ax + 4))+$((view_y + ay - 10))" 7)
echo "beside the square: $text"
grep -q 'Alex' <<<"$text" || fail "Alex is not named beside the square"
[ "$(line_columns shots/layers-01-markers.png)" -eq 0 ] || fail "the grid is drawn while switched off"

echo "--- a tooltip under the pointer names Alex and his block"
shot layers-02-tooltip $((view_x + ax)) $((view_y + ay))
text=$(read_text shots/layers-02-tooltip.png 400x200+0+45 11)
echo "tooltip reads: $text"
grep -Eq '1[0O@]0, Y 64, .{1,3}-2[0O@]1' <<<"$text" || fail "no tooltip with Alex's block"

echo "--- after Redraw map, Alex is shown where he moved to"
# From (100.5, 64, -200.5) to (-100, 64, 100): west and south.
player_file "$world/playerdata/$alex.dat" c059000000000000 4050000000000000 4059000000000000 minecraft:overworld
press Redraw
sleep 2
shot layers-03-moved
read -r bx by <<<"$(red_pixels shots/layers-03-moved.png | awk '{ x += $1; y += $2 } END { print int(x / NR), int(y / NR) }')"
echo "Alex's square from $ax, $ay to $bx, $by"
[ "$bx" -lt $((ax - 20)) ] && [ "$by" -gt $((ay + 20)) ] || fail "Alex's square did not move after Redraw map"

echo "--- the grid switch draws the region borders and names"
press Grid
shot layers-04-grid
[ "$(line_columns shots/layers-04-grid.png)" -ge 2 ] || fail "no region borders drawn"
text=$(read_text shots/layers-04-grid.png "${view_w}x${view_h}+${view_x}+${view_y}" 11)
echo "grid reads: $text"
# Tesseract reads some dots as commas.
grep -Eq 'r[.,] ?-?[0-9O@]+[.,] ?-?[0-9O@]+' <<<"$text" || fail "no region named"

echo "--- the markers switch hides them"
press Markers
shot layers-05-no-markers
[ "$(red_pixels shots/layers-05-no-markers.png | wc -l)" -eq 0 ] || fail "the markers are drawn while switched off"
[ "$(line_columns shots/layers-05-no-markers.png)" -ge 2 ] || fail "the grid went with the markers"
close_program
echo "PASS"
