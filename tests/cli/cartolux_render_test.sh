#!/usr/bin/env bash
# The headless renderer's command line: exit statuses, messages and where output goes.
#   bash cartolux_render_test.sh BIN_DIR DATA_DIR
set -uo pipefail
bin="$1/cartolux-render"
data="$2"
demo="$(cd "$2/../.." && pwd)/data/demo-world"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

# expect STATUS STREAM PATTERN -- COMMAND...: runs the command, checks its exit status and
# that STREAM (out or err) matches PATTERN.
expect() {
    local status="$1" stream="$2" pattern="$3"
    shift 4
    "$@" >out.txt 2>err.txt
    local actual=$?
    if [ "$actual" -ne "$status" ]; then
        echo "FAIL: $* exited $actual, expected $status"; cat err.txt; failures=$((failures + 1)); return
    fi
    if ! grep -qE -- "$pattern" "$stream.txt"; then
        echo "FAIL: $* : $stream does not match '$pattern'"; cat out.txt err.txt; failures=$((failures + 1))
    fi
}

mkdir empty db-only db-only/db
touch db-only/db/000005.ldb

expect 2 err "Usage: cartolux-render"        -- "$bin"
expect 2 err "WORLD and OUTPUT are required" -- "$bin" "$demo"
expect 2 err "too many arguments"            -- "$bin" "$demo" a.png b.png
expect 2 err "unknown option --bogus"        -- "$bin" --bogus "$demo" a.png
expect 2 err "unknown image type \"imgae\""  -- "$bin" -t imgae "$demo" a.png
expect 2 err "unknown mode"                  -- "$bin" --mode=grey "$demo" a.png
expect 2 err "needs a whole number"          -- "$bin" -j two "$demo" a.png
expect 2 err "needs a value"                 -- "$bin" "$demo" a.png --slice
expect 2 err "takes no value"                -- "$bin" --cave=yes "$demo" a.png
expect 0 out "Usage: cartolux-render"        -- "$bin" --help
expect 3 err "no Minecraft world found in $work/empty" -- "$bin" "$work/empty" a.png
expect 3 err "no Minecraft world found in $work/missing" -- "$bin" "$work/missing" a.png
expect 1 err "nothing was drawn"             -- "$bin" "$work/db-only" a.png
expect 1 err "folder $work/nowhere does not exist" -- "$bin" "$demo" "$work/nowhere/map.png"
expect 1 err "it is a folder"                -- "$bin" "$demo" "$work/empty"
expect 1 err "cannot read the block colour file" -- "$bin" -c "$work/none.conf" "$demo" a.png
expect 1 err "has no dimension -1"           -- "$bin" -d -1 "$demo" nether.png

# Options out of their documented ranges, empty arguments, output inside the world.
expect 2 err "option --threads must be from 1 to 256, not 100000" -- "$bin" -j 100000 "$demo" a.png
expect 2 err "option --height-line must be from 1 to 255, not 0"  -- "$bin" --height-line 0 "$demo" a.png
expect 2 err "WORLD is empty"                -- "$bin" "" a.png
expect 2 err "OUTPUT is empty"               -- "$bin" "$demo" ""
cp -r "$demo" world-copy
expect 1 err "refusing to write .* inside the world folder" -- "$bin" "$work/world-copy" "$work/world-copy/region/../map.png"

# Colour files: a device, a file that is not a colour file, a file without colours.
printf 'world notes, version 1.20\n' > notes.conf
printf '# only a comment\n' > comment.conf
expect 1 err "not a regular file"            -- "$bin" -c /dev/zero "$demo" a.png
expect 1 err "notes.conf, line 1: "          -- "$bin" -c notes.conf "$demo" a.png
expect 1 err "comment.conf holds no colours" -- "$bin" -c comment.conf "$demo" a.png

# A world with nothing to draw fails and leaves an existing picture alone; an unreadable
# region file is named on standard error and the rest is drawn.
mkdir -p nothing/region
head -c 8192 /dev/zero > nothing/region/r.0.0.mca
echo old > old.png
expect 1 err "nothing was drawn"             -- "$bin" "$work/nothing/region" old.png
[ "$(cat old.png)" = old ] || { echo "FAIL: the old picture was replaced"; failures=$((failures + 1)); }
mkdir -p piped/region
cp "$demo"/dimensions/minecraft/overworld/region/r.0.0.mca piped/region/
mkfifo piped/region/r.5.5.mca
expect 0 err "r.5.5.mca: not a regular file" -- timeout 60 "$bin" "$work/piped/region" piped.png

# Bedrock worlds: the world folder or its bare "db" folder, dimensions 0 to 2.
bedrock="$data/bedrock/1.21.3-skywars"
expect 0 out "^Total: "                      -- "$bin" -d 1 "$bedrock" nether.png
expect 0 out "^Total: "                      -- "$bin" -d 2 "$bedrock/db" end.png
[ -s nether.png ] && [ -s end.png ] || { echo "FAIL: Bedrock pictures not written"; failures=$((failures + 1)); }
expect 1 err "has no dimension 3"            -- "$bin" -d 3 "$bedrock" a.png
expect 1 err "has no dimension -1"           -- "$bin" -d -1 "$bedrock/db" a.png
expect 0 out "^Total: "                      -- "$bin" -d 0 -t region "$data/bedrock/1.17.40-caves-and-cliffs" regions
[ -s regions/r.0.0.png ] || { echo "FAIL: Bedrock region pictures not written"; failures=$((failures + 1)); }

# A server's split world folder holds only its own dimension.
mkdir -p split/DIM-1/region
cp "$demo"/dimensions/minecraft/overworld/region/r.0.0.mca split/DIM-1/region/
expect 0 out "^Total: "                      -- "$bin" -d -1 "$work/split" split.png
expect 1 err "has no dimension 0"            -- "$bin" "$work/split" split.png

# --info: the summary lines and the dimensions, or one JSON object.
expect 0 out "^Name: Cartolux Demo$"         -- "$bin" --info "$demo"
grep -q "^Java$" out.txt && grep -qE "^ +0  Overworld  [0-9]+ chunks$" out.txt ||
    { echo "FAIL: --info lacks the edition or the dimension"; cat out.txt; failures=$((failures + 1)); }
expect 0 out '"edition": "java"'             -- "$bin" --info --json "$demo"
for key in name seed time dayTime days dayPhase version dimensions id chunkCount; do
    grep -q "\"$key\": " out.txt || { echo "FAIL: --json lacks $key"; failures=$((failures + 1)); }
done
expect 3 err "no Minecraft world found"      -- "$bin" --info "$work/empty"
expect 2 err "option --json needs --info"    -- "$bin" --json "$demo"
expect 2 err "WORLD is required"             -- "$bin" --info
expect 2 err "too many arguments"            -- "$bin" --info "$demo" out.png
bedrock="$data/bedrock/1.18.0-updated-superflat"
expect 0 out '"chunkCount": 72'              -- "$bin" --info --json "$bedrock"
grep -q '"edition": "bedrock"' out.txt && grep -q '"seed": 1827962299' out.txt ||
    { echo "FAIL: Bedrock --json"; cat out.txt; failures=$((failures + 1)); }
mkdir -p j117/region
cp "$data/level/java-1.17.1.dat" j117/level.dat
cp "$data"/region/1.17.1/*.mca j117/region/
expect 0 out '"seed": -8047332492303886382,' -- "$bin" --info --json "$work/j117"

# Dimensions of data packs and mods: listed by name, rendered with -d namespace:name.
mkdir -p modded/dimensions/minecraft/overworld/region modded/dimensions/twilightforest/twilightforest/region
cp "$demo"/dimensions/minecraft/overworld/region/r.0.0.mca modded/dimensions/twilightforest/twilightforest/region/
expect 0 out "twilightforest:twilightforest" -- "$bin" --info "$work/modded"
expect 0 out "^Total: "                      -- "$bin" -d twilightforest:twilightforest "$work/modded" modded.png
[ -s modded.png ] || { echo "FAIL: modded.png not written"; failures=$((failures + 1)); }
expect 1 err "has no dimension nope:none"    -- "$bin" -d nope:none "$work/modded" none.png
expect 2 err "needs a whole number or a namespaced name" -- "$bin" -d nether "$demo" a.png

# A real render: report and total on standard output, the same lines in log.txt.
expect 0 out "^Total: [0-9.e-]+$"            -- "$bin" -j 2 "$demo" world.png
grep -q "^Render Image: " out.txt || { echo "FAIL: no report on standard output"; failures=$((failures + 1)); }
grep -q "\[info\] Total: " log.txt || { echo "FAIL: no total in log.txt"; failures=$((failures + 1)); }
[ -s world.png ] || { echo "FAIL: world.png not written"; failures=$((failures + 1)); }
[ ! -s err.txt ] || { echo "FAIL: progress bars drawn although standard error is no terminal"; failures=$((failures + 1)); }

# The smallest files: the same map in fewer bytes.
expect 0 out "^Total: "                      -- "$bin" --smallest "$demo" smallest.png
[ "$(stat -c %s smallest.png)" -lt "$(stat -c %s world.png)" ] ||
    { echo "FAIL: --smallest did not make the picture smaller"; failures=$((failures + 1)); }
expect 2 err "takes no value"                -- "$bin" --smallest=9 "$demo" a.png

# Shaded relief: another picture of the same size; the option takes no value.
expect 0 out "^Total: "                      -- "$bin" --relief "$demo" relief.png
! cmp -s relief.png world.png || { echo "FAIL: --relief drew the plain map"; failures=$((failures + 1)); }
expect 2 err "takes no value"                -- "$bin" --relief=strong "$demo" a.png

# The picture options: values that are refused before anything is read...
while IFS='|' read -r pattern arguments; do
    # shellcheck disable=SC2086 # the arguments are split on purpose
    expect 2 err "$pattern" -- "$bin" $arguments "$demo" a.png
done <<'CASES'
option --area: the area must be four whole numbers|--area=
option --area: the area must be four whole numbers|--area 1,2,3
option --area: the area must be four whole numbers|--area 1,2,3,4,5
option --area: the area must be four whole numbers|--area a,b,c,d
option --area: the area must be four whole numbers|--area 1,,2,3
option --area: the area's corners must lie within 30000000 blocks|--area 0,0,0,30000001
option --scale must be a power of two from 1 to 64 .*not 3$|--scale 3
option --scale must be a power of two from 1 to 64 .*not 128$|--scale 128
option --scale must be a power of two from 1 to 64 .*not 0$|--scale 0
option --scale needs a whole number|--scale two
option --scale draws the pictures of the whole world smaller|-t map --scale 2
option --background: the background must be a colour of six hexadecimal digits|--background 12345
option --background: the background must be a colour of six hexadecimal digits|--background GGGGGG
option --background: the background must be a colour of six hexadecimal digits|--background #1E90FF
option --background: the background must be a colour of six hexadecimal digits|--background=
CASES
# ...and a picture of 20 x 20 blocks drawn 4 times smaller on black: 5 x 5 opaque pixels
# (an 8-bit RGBA picture: bytes 16 to 25 of the file hold width, height, depth and type).
expect 0 out "^Total: "                      -- "$bin" --area 9,9,-10,-10 --scale 4 --background 000000 "$demo" small.png
[ "$(od -An -tx1 -j16 -N10 small.png | tr -d ' \n')" = "00000005000000050806" ] ||
    { echo "FAIL: small.png is not 5 x 5 RGBA"; failures=$((failures + 1)); }
# An area where the world has nothing draws nothing.
expect 1 err "holds no chunk in the area that could be rendered" -- "$bin" --area 5000,5000,6000,6000 "$demo" far.png

# Quiet prints nothing; the region layout fills a folder.
"$bin" -q -t map "$demo" regions >out.txt 2>err.txt || { echo "FAIL: quiet region render"; failures=$((failures + 1)); }
[ ! -s out.txt ] || { echo "FAIL: --quiet printed"; failures=$((failures + 1)); }
ls regions/r.*.png >/dev/null 2>&1 || { echo "FAIL: no region pictures"; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all cartolux-render checks passed"
