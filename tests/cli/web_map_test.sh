#!/usr/bin/env bash
# The "web" output end to end: refused folders, a second run that rewrites nothing, and the
# page in a real browser (headless Chromium from the file system): tiles shown, the world's
# name in the title and the block under a pointer position given in the URL.
#   bash web_map_test.sh BIN_DIR DATA_DIR
# CARTOLUX_WEB_SCREENSHOT=FILE keeps the browser's screenshot.
set -uo pipefail
bin="$1/cartolux-render"
demo="$(cd "$2/../.." && pwd)/data/demo-world"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Tiles by inode and modification time: a rewritten tile is a new file renamed over the old.
tile_stamps() { find "$1/tiles" -type f -printf '%i %T@ %P\n' | sort; }

"$bin" -q -t web -j 2 "$demo" map >out.txt 2>err.txt || fail "first render exited $?: $(cat err.txt)"
for file in index.html map.js map.json leaflet/leaflet.js leaflet/leaflet.css tiles/0/0/0.png; do
    [ -f "map/$file" ] || fail "map/$file was not written"
done
before="$(tile_stamps map)"
"$bin" -q -t web -j 2 "$demo" map >out.txt 2>err.txt || fail "second render exited $?: $(cat err.txt)"
[ "$before" = "$(tile_stamps map)" ] || fail "a second run on the unchanged world rewrote tiles"

# A Bedrock world: unchanged, nothing is redrawn; any change to its LevelDB files redraws all.
cp -r "$2/bedrock/1.21.3-skywars" bedrock
"$bin" -q -t web -j 2 bedrock bedrock-map >out.txt 2>err.txt || fail "Bedrock render exited $?: $(cat err.txt)"
before="$(tile_stamps bedrock-map)"
"$bin" -q -t web -j 2 bedrock bedrock-map >out.txt 2>err.txt || fail "second Bedrock render exited $?: $(cat err.txt)"
[ "$before" = "$(tile_stamps bedrock-map)" ] || fail "a second run on the unchanged Bedrock world rewrote tiles"
touch bedrock/db/CURRENT
"$bin" -q -t web -j 2 bedrock bedrock-map >out.txt 2>err.txt || fail "third Bedrock render exited $?: $(cat err.txt)"
kept=$(comm -12 <(echo "$before") <(tile_stamps bedrock-map) | wc -l)
[ "$kept" -eq 0 ] || fail "$kept tile(s) kept after the Bedrock store changed"

# An area keeps only the tiles touching it, cut to it; a background fills what is not drawn.
# Pixel (x, y) of tile 0/0/0 shows block (x, y): block (10, 10) lies in the area, (30, 30) not.
pixel() { convert "$1" -format "%[pixel:p{$2}]" info:; }
"$bin" -q -t web --area -20,-20,19,19 --background 102030 "$demo" area-map >out.txt 2>err.txt ||
    fail "render of an area exited $?: $(cat err.txt)"
[ "$(find area-map/tiles -name '*.png' | wc -l)" -eq 4 ] || fail "not the four tiles that meet at the area"
[ "$(pixel area-map/tiles/0/0/0.png 30,30)" = "srgba(16,32,48,1)" ] || fail "a block outside the area was drawn"
[ "$(pixel area-map/tiles/0/0/0.png 10,10)" = "$(pixel map/tiles/0/0/0.png 10,10)" ] ||
    fail "a block inside the area differs from the whole map"

mkdir photos && echo holiday >photos/beach.jpg
if "$bin" -q -t web "$demo" photos >out.txt 2>err.txt; then fail "a folder of the user's files was written into"; fi
grep -q 'holds "beach.jpg", which is not part of a web map' err.txt || fail "no clear refusal: $(cat err.txt)"
[ "$(cat photos/beach.jpg)" = holiday ] || fail "the user's file was touched"

cp -r "$demo" world
if "$bin" -q -t web world world/map >out.txt 2>err.txt; then fail "a map inside the world was written"; fi
grep -q "inside the world folder" err.txt || fail "no refusal of a map inside the world: $(cat err.txt)"
[ ! -e world/map ] || fail "the world folder was written into"

browser="$(command -v chromium || command -v chromium-browser || true)"
if [ -z "$browser" ]; then
    fail "chromium is not installed (scripts/install-deps.sh installs it)"
else
    open_page() { # open_page FRAGMENT OPTION...
        local fragment="$1"
        shift
        timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-background-networking --no-first-run \
            --user-data-dir="$(mktemp -d -p "$work")" --allow-file-access-from-files --window-size=800,600 \
            --virtual-time-budget=10000 "$@" "file://$work/map/index.html#$fragment" 2>/dev/null
    }
    # The middle of block (100, -200) at the centre, zoomed in to 4 pixels a block (the
    # centre may lie half a pixel off): a pointer 40 and 80 pixels east and south of it lies
    # over the middle of block (110, -180).
    fragment="view=100.5,-199.5,2&pointer=40,80"
    open_page "$fragment" --dump-dom >dom.html
    grep -q '<title>Cartolux Demo - Overworld</title>' dom.html || fail "the title names no world: $(grep -o '<title>[^<]*' dom.html)"
    grep -q 'id="coordinates" class="panel">X 110, Z -180<' dom.html ||
        fail "the pointer readout is wrong: $(grep -o 'id="coordinates"[^<]*' dom.html)"
    loaded=$(grep -o 'leaflet-tile-loaded' dom.html | wc -l)
    [ "$loaded" -ge 1 ] || fail "the page shows no tile"
    open_page "$fragment" --screenshot="$work/page.png" >/dev/null
    [ -s page.png ] || fail "no screenshot was taken"
    if [ -n "${CARTOLUX_WEB_SCREENSHOT:-}" ]; then cp page.png "$CARTOLUX_WEB_SCREENSHOT"; fi
fi

[ $failures -eq 0 ] && echo "web map test passed"
exit $((failures > 0))
