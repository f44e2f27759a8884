#!/usr/bin/env bash
# End to end under Xvfb: the window lists the worlds of an installation by the names they
# carry (a Bedrock world by its levelname.txt, a Java save by its level.dat's LevelName,
# two Bedrock worlds of one name followed by their folder names), a Bedrock world chosen
# from the list shows its summary and renders, and a custom folder that holds no world
# says "No world in this folder" with Render disabled. The window's text is read from
# screenshots with tesseract.
# Usage: bash world_list_gui_test.sh BIN_DIR DATA_DIR
set -euo pipefail

bin_dir=$(cd "$1" && pwd)
data_dir=$(cd "$2" && pwd)
demo_world=$(cd "$data_dir/../../data/demo-world" && pwd)
source "$data_dir/../support/gui_driver.sh"
rerun_under_xvfb "$0" "$@"

make_work_folder

export HOME="$work/home" GSETTINGS_BACKEND=memory
unset XDG_DATA_HOME
bedrock_worlds="$HOME/.local/share/mcpelauncher/games/com.mojang/minecraftWorlds"
# The game names Bedrock world folders with random letters.
for folder in 'Kq8mAAB3cQA=' 'WestPeakAAA=' 'EastPeakAAA='; do
  mkdir -p "$bedrock_worlds/$folder"
  cp -r "$data_dir/bedrock/1.18.0-superflat-logonly/." "$bedrock_worlds/$folder/"
done
printf 'Island Home' > "$bedrock_worlds/Kq8mAAB3cQA=/levelname.txt"
printf 'Twin Peaks' > "$bedrock_worlds/WestPeakAAA=/levelname.txt"
printf 'Twin Peaks\n' > "$bedrock_worlds/EastPeakAAA=/levelname.txt"
mkdir -p "$HOME/.minecraft/saves/demo-save" "$work/not a world/notes"
cp -r "$demo_world/." "$HOME/.minecraft/saves/demo-save/"
echo "a note" > "$work/not a world/notes/readme.txt"
demo_name=$("$bin_dir/cartolux-render" --info "$demo_world" | sed -n 's/^Name: //p')
[ -n "$demo_name" ] && [ "$demo_name" != demo-save ] || fail "the demo world's LevelName is '$demo_name'"
cd "$work"

# The text of a screenshot (white on dark), enlarged and inverted for tesseract.
read_text() { convert "$1" -resize 300% -colorspace Gray -negate "$1.ocr.png" && tesseract "$1.ocr.png" - 2>/dev/null; }
# Every screenshot is kept in shots/, and in CARTOLUX_SCREENSHOTS when that is set.
shot() {
  mkdir -p shots
  import -window "$wid" "shots/$1.png"
  screenshot "$1"
}
# The window coordinates "x y" of the first word $2 that tesseract reads in screenshot $1.
word_position() {
  tesseract "$1.ocr.png" - tsv 2>/dev/null |
    awk -F'\t' -v word="$2" '$12 == word { print int(($7 + $9 / 2) / 3), int(($8 + $10 / 2) / 3); exit }'
}

echo "--- the list shows the names the worlds carry"
start_program
click 150 63
shot list-01-open
list=$(read_text shots/list-01-open.png)
echo "$list"
# The folder names are checked up to their letters: tesseract may misread the padding.
for name in "$demo_name" 'Island Home' 'Twin Peaks (WestPeak' 'Twin Peaks (EastPeak'; do
  grep -qF "$name" <<<"$list" || fail "the list does not show '$name'"
done
grep -qF 'Kq8m' <<<"$list" && fail "the Bedrock world is listed by its folder name"

echo "--- a Bedrock world chosen from the list shows its summary and renders"
at=$(word_position shots/list-01-open.png Island)
[ -n "$at" ] || fail "'Island Home' not found in the list"
click $at
sleep 1
shot list-02-bedrock
summary=$(read_text shots/list-02-bedrock.png)
echo "$summary"
grep -qF 'Island Home' <<<"$summary" || fail "the chosen world is not shown"
grep -qF 'Bedrock' <<<"$summary" || fail "the summary does not say Bedrock"
render_button
wait_for_total 30 1 || fail "the Bedrock world did not render"
wait_for_path image.png 5 || fail "image.png was not written"

echo "--- a custom folder without a world"
tab_custom_path
custom_path_field
type_text "$work/not a world"
sleep 1.5
shot list-03-no-world
info=$(read_text shots/list-03-no-world.png)
echo "$info"
grep -qF 'No world in this folder' <<<"$info" || fail "the Info box does not say 'No world in this folder'"
grep -qE 'Seed|Days' <<<"$info" && fail "a summary of zeros is shown for a folder without a world"
rm image.png
render_button
sleep 1.5
[ "$(grep -c '\] Total: ' log.txt || true)" -eq 1 ] || fail "Render was not disabled for a folder without a world"
[ -e image.png ] && fail "a folder without a world was rendered"

close_program
grep -q '\[error\]' log.txt && fail "errors were logged: $(grep '\[error\]' log.txt)"
echo "PASS"
