#!/usr/bin/env bash
# End to end under Xvfb: the progress window shows while a long render runs, "Abort"
# stops it (no picture is written and the window stays usable), and with "Auto-close"
# ticked the program ends by itself once a render is done.
# Usage: bash render_job_gui_test.sh BIN_DIR DATA_DIR
set -euo pipefail

bin_dir=$(cd "$1" && pwd)
data_dir=$(cd "$2" && pwd)
demo_region=$(cd "$data_dir/../../data/demo-world/dimensions/minecraft/overworld/region" && pwd)
source "$data_dir/../support/gui_driver.sh"
rerun_under_xvfb "$0" "$@"

make_work_folder

# A world long to render: one region file repeated a thousand times along the x axis.
export HOME="$work/home" GSETTINGS_BACKEND=memory
big="$HOME/.minecraft/saves/Long Strip/region"
mkdir -p "$big"
for x in $(seq 0 999); do ln -s "$demo_region/r.0.0.mca" "$big/r.$x.0.mca"; done
cd "$work"

# The progress window's "Abort" button.
abort_button() { click 79 186; }

echo "--- the progress window shows while rendering; Abort stops the render"
start_program
sleep 1
render_button
sleep 1.5
screenshot job-01-progress
[ -e image.png ] && fail "the render finished before it could be aborted"
abort_button
wait_for_total 15 1 || fail "the render did not stop after Abort"
sleep 0.5
screenshot job-02-aborted
[ -e image.png ] && fail "an aborted render wrote image.png"
kill -0 "$pid" 2>/dev/null || fail "the program ended after Abort"

echo "--- Auto-close ends the program after the render"
tab_advanced
click 26 90
tab_input
tab_custom_path
custom_path_field
type_text "$demo_region"
sleep 1.5
render_button
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after the render"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status"
[ -f image.png ] || fail "image.png was not written before the program ended"
[ "$(grep -c '\] Total: ' log.txt)" -eq 2 ] || fail "log.txt does not hold the totals of both renders"
echo "PASS"
