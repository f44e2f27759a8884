#!/usr/bin/env bash
# Where things are: `--info --json` lists the spawn and the players of a server's world
# (names from the server's usercache.json), `--markers` draws the spawn and the players of
# the rendered dimension at their blocks, and `--grid N` darkens every N-th block line of
# "image" and "map" pictures; without them the picture is the plain map.
#   bash markers_test.sh BIN_DIR DATA_DIR
set -euo pipefail
bin="$1/cartolux-render"
demo="$(cd "$2/../.." && pwd)/data/demo-world"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The colour of pixel (x, y) as #RRGGBBAA.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{8\}' | head -n 1; }

source "$2/../support/player_files.sh"

mkdir -p server/world/playerdata
cp -r "$demo/." server/world/
alex=0c4f7a3e-5b1d-4d8e-9a2b-3c4d5e6f7a8b
steve=8667ba71-b85a-4004-af54-457a9734eed7
# Alex at (100.5, 64, -200.5) in the overworld, Steve at (1, 2, 3) in the nether.
player_file "server/world/playerdata/$alex.dat" 4059200000000000 4050000000000000 c069100000000000 minecraft:overworld
player_file "server/world/playerdata/$steve.dat" 3ff0000000000000 4000000000000000 4008000000000000 minecraft:the_nether
echo "[{\"name\": \"Alex\", \"uuid\": \"$alex\"}, {\"name\": \"<b>Steve</b>\", \"uuid\": \"$steve\"}]" > server/usercache.json

echo "--- --info --json lists the spawn and the players"
"$bin" --info --json server/world > info.json
tr -d ' \n' < info.json > flat.json
grep -qF '"spawn":{"dimension":0,"position":{"x":8.0,"y":74.0,"z":8.0}}' flat.json || fail "spawn: $(cat info.json)"
grep -qF "{\"name\":\"Alex\",\"uuid\":\"$alex\",\"dimension\":0,\"position\":{\"x\":100.5,\"y\":64.0,\"z\":-200.5}}" flat.json ||
  fail "Alex: $(cat info.json)"
grep -qF "{\"name\":\"<b>Steve</b>\",\"uuid\":\"$steve\",\"dimension\":-1,\"position\":{\"x\":1.0,\"y\":2.0,\"z\":3.0}}" flat.json ||
  fail "Steve: $(cat info.json)"
"$bin" --info --json "$demo" | tr -d ' \n' | grep -qF '"players":[]' || fail "the demo world has players"

echo "--- --markers: the spawn's cross and Alex's square; Steve is in the nether"
# The demo world's regions start at block (-512, -512), the picture's corner.
"$bin" -q server/world plain.png
"$bin" -q --markers server/world markers.png
[ "$(pixel markers.png 520 520)" = "#FFFFFFFF" ] || fail "no spawn cross at (8, 8): $(pixel markers.png 520 520)"
[ "$(pixel markers.png 524 520)" = "#000000FF" ] || fail "the cross has no black edge"
[ "$(pixel markers.png 612 311)" = "#DC1E1EFF" ] || fail "no player square at (100, -201): $(pixel markers.png 612 311)"
[ "$(pixel markers.png 513 515)" = "$(pixel plain.png 513 515)" ] || fail "a pixel where Steve would be in the overworld changed"
changed=$(compare -metric AE plain.png markers.png null: 2>&1 || true)
[ "$changed" -le $((9 * 9 + 7 * 7)) ] || fail "$changed pixels changed, more than the two symbols hold"
"$bin" -q --markers -d -1 "$demo" nether.png 2>/dev/null && fail "the demo world has no nether"

echo "--- --grid 16 on a map: every 16th row and column of each region darken"
"$bin" -q -t map server/world plain-map
"$bin" -q -t map --grid 16 server/world grid-map
for region in r.0.0 r.-1.-1; do
  cmp -s "plain-map/$region.png" "grid-map/$region.png" && fail "$region.png has no grid"
  [ "$(pixel "grid-map/$region.png" 200 200)" = "$(pixel "plain-map/$region.png" 200 200)" ] || fail "$region: the grid is not only on its lines"
done
"$bin" -q --grid 16 server/world grid.png
[ "$(pixel grid.png 300 300)" = "$(pixel plain.png 300 300)" ] || fail "the picture's grid is not only on its lines"
cmp -s plain.png grid.png && fail "the picture has no grid"

echo "--- bad values"
"$bin" --grid 0 server/world x.png 2>err.txt && fail "--grid 0 was accepted"
grep -q "must be from 1" err.txt || fail "$(cat err.txt)"
echo "PASS"
