#!/usr/bin/env bash
# The web map's markers and region grid end to end: map.json and map.js hold the spawn and
# the players of the dimension shown, a player moved since the last run is moved on the page
# though no tile is redrawn, and in a real browser (headless Chromium from the file system)
# names holding markup show as text, with no element injected; the grid is off until
# switched on and thins its borders and names far out.
#   bash web_markers_test.sh BIN_DIR DATA_DIR
set -uo pipefail
bin="$1/cartolux-render"
demo="$(cd "$2/../.." && pwd)/data/demo-world"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

source "$2/../support/player_files.sh"
# Prints what a Python expression over map.json ($1) gives.
query() { python3 -c "import json, sys; m = json.load(open(sys.argv[1])); print($2)" "$1"; }

mkdir -p server/world
cp -r "$demo/." server/world/
mkdir server/world/playerdata
alex=0c4f7a3e-5b1d-4d8e-9a2b-3c4d5e6f7a8b
eve=1d2e3f40-5b1d-4d8e-9a2b-3c4d5e6f7a8b
steve=8667ba71-b85a-4004-af54-457a9734eed7
# Alex at (100.5, 64, -200.5) and Eve at (-100, 64, 100) in the overworld, Steve in the nether.
player_file "server/world/playerdata/$alex.dat" 4059200000000000 4050000000000000 c069100000000000 minecraft:overworld
player_file "server/world/playerdata/$eve.dat" c059000000000000 4050000000000000 4059000000000000 minecraft:overworld
player_file "server/world/playerdata/$steve.dat" 3ff0000000000000 4000000000000000 4008000000000000 minecraft:the_nether
user_cache server/usercache.json '<img src=x onerror=alert(1)>' "$alex" '</script><b>x</b>' "$eve" Steve "$steve"

echo "--- map.json and map.js hold the spawn and the overworld's players"
"$bin" -q -t web -j 2 server/world map >out.txt 2>err.txt || fail "render exited $?: $(cat err.txt)"
[ "$(query map/map.json "m['spawn']")" = "{'name': 'Spawn', 'x': 8.0, 'y': 74.0, 'z': 8.0}" ] ||
  fail "spawn: $(query map/map.json "m['spawn']")"
[ "$(query map/map.json "sorted((p['name'], p['x'], p['y'], p['z']) for p in m['players'])")" = \
  "[('</script><b>x</b>', -100.0, 64.0, 100.0), ('<img src=x onerror=alert(1)>', 100.5, 64.0, -200.5)]" ] ||
  fail "players: $(query map/map.json "m['players']")"
grep -q '<' map/map.js && fail "map.js holds a raw '<': $(grep '<' map/map.js)"
[ "$(python3 -c "import json, sys; t = open(sys.argv[1]).read(); print(json.loads(t[t.index('=') + 1:t.rindex(';')]) == json.load(open(sys.argv[2])))" map/map.js map/map.json)" = True ] ||
  fail "map.js does not hold the value of map.json"

echo "--- a player moved since the last run is moved on the page; no tile is redrawn"
tile_stamps() { find "$1/tiles" -type f -printf '%i %T@ %P\n' | sort; }
before="$(tile_stamps map)"
player_file "server/world/playerdata/$alex.dat" 4000000000000000 4050000000000000 4000000000000000 minecraft:overworld
"$bin" -q -t web -j 2 server/world map >out.txt 2>err.txt || fail "second render exited $?: $(cat err.txt)"
[ "$before" = "$(tile_stamps map)" ] || fail "the tiles were redrawn for a player's move"
[ "$(query map/map.json "[(p['x'], p['z']) for p in m['players'] if p['name'].startswith('<img')]")" = "[(2.0, 2.0)]" ] ||
  fail "the moved player: $(query map/map.json "m['players']")"

browser="$(command -v chromium || command -v chromium-browser || true)"
if [ -z "$browser" ]; then
  fail "chromium is not installed (scripts/install-deps.sh installs it)"
else
  open_page() { # open_page FOLDER FRAGMENT OPTION...
    local folder="$1" fragment="$2"
    shift 2
    timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-background-networking --no-first-run \
      --user-data-dir="$(mktemp -d -p "$work")" --allow-file-access-from-files --window-size=800,600 \
      --virtual-time-budget=10000 "$@" "file://$work/$folder/index.html#$fragment" 2>/dev/null
  }
  grid_tiles() { grep -o 'data-lines="[^"]*" data-labels="[^"]*"' "$1" | sort -u; }

  echo "--- names with markup show as text in the tooltips; nothing is injected"
  open_page map "view=0,0,0&tooltips=open" --dump-dom >dom.html
  [ "$(grep -o 'class="mark-name">[^<]*' dom.html | sort | tr '\n' '|')" = \
    'class="mark-name">&lt;/script&gt;&lt;b&gt;x&lt;/b&gt;|class="mark-name">&lt;img src=x onerror=alert(1)&gt;|class="mark-name">Spawn|' ] ||
    fail "the tooltips' names: $(grep -o 'class="mark-name">[^<]*' dom.html)"
  grep -q 'class="mark-where">X 2, Y 64, Z 2<' dom.html || fail "no tooltip gives the moved player's block"
  grep -q '<img src="x"' dom.html && fail "a player's name injected an image"
  grep -q '<b>x</b>' dom.html && fail "a player's name injected markup"
  [ "$(grep -o 'class="leaflet-marker-icon mark-player' dom.html | wc -l)" -eq 2 ] || fail "not two player marks"
  [ "$(grep -o 'class="leaflet-marker-icon mark-spawn' dom.html | wc -l)" -eq 1 ] || fail "no spawn mark"
  grep -q '<title>Cartolux Demo - Overworld</title>' dom.html || fail "the page's title changed"

  echo "--- the layers control: markers on, grid off until switched on"
  grep -o '<input type="checkbox" class="leaflet-control-layers-selector"[^>]*><span> [A-Za-z ]*' dom.html >control.txt
  grep -q 'checked=""><span> Spawn and players' control.txt || fail "no markers switch on: $(cat control.txt)"
  grep -q 'selector"><span> Region grid' control.txt || fail "no grid switch off: $(cat control.txt)"
  grep -q '<canvas class="grid-tile' dom.html && fail "the grid is drawn while switched off"
  open_page map "view=0,0,0&grid=on" --dump-dom >grid.html
  [ "$(grid_tiles grid.html | tr '\n' '|')" = \
    'data-lines="1" data-labels="r.-1.-1"|data-lines="1" data-labels="r.-1.0"|data-lines="1" data-labels="r.0.-1"|data-lines="1" data-labels="r.0.0"|' ] ||
    fail "level 0's grid tiles: $(grid_tiles grid.html)"
  open_page map "view=-30,-20,2&grid=on" --dump-dom >near.html
  grid_tiles near.html | grep -q 'data-labels="r.-1.-1"$' || fail "zoomed in, a tile does not name its region: $(grid_tiles near.html)"

  echo "--- far out, borders and names thin to every 2nd, 4th, ... region"
  # A map whose lowest level is -8 (no tiles needed): the page offers levels down to -10.
  mkdir far
  cp -r map/index.html map/leaflet far/
  python3 -c "import json; m = json.load(open('map/map.json')); m['levels']['lowest'] = -8
open('far/map.js', 'w').write('window.cartoluxMap = ' + json.dumps(m) + ';\n')"
  for case in "-2 1 1" "-5 2 8" "-8 16 64"; do
    read -r level lines names <<<"$case"
    open_page far "view=0,0,$level&grid=on" --dump-dom >far.html
    grid_tiles far.html >far.txt
    [ -s far.txt ] || fail "level $level: no grid"
    grep -v "data-lines=\"$lines\"" far.txt && fail "level $level: not a border every $lines regions"
    grep -o 'r\.[-0-9]*\.[-0-9]*' far.txt | tr '.' ' ' | awk -v n="$names" '$2 % n || $3 % n { bad = 1 } END { exit !bad }' &&
      fail "level $level: a name not every $names regions: $(cat far.txt)"
  done

  open_page map "view=0,0,-1&grid=on" --screenshot="$work/page.png" >/dev/null
  [ -s page.png ] || fail "no screenshot was taken"
  if [ -n "${CARTOLUX_WEB_SCREENSHOT:-}" ]; then cp page.png "$CARTOLUX_WEB_SCREENSHOT"; fi
fi

[ $failures -eq 0 ] && echo "web markers test passed"
exit $((failures > 0))
