#!/usr/bin/env bash
# cartolux-render on damaged copies of real worlds: a partial map, the failures named on
# standard error, never a crash; and on any world, rendered or summarized (--info), not one
# byte of the world changes.
#   bash damaged_worlds_test.sh BIN_DIR DATA_DIR
set -uo pipefail
bin="$1/cartolux-render"
data="$2"
demo="$(cd "$2/../.." && pwd)/data/demo-world"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# render EXPECTED_STATUS WORLD OUTPUT [OPTIONS...]: no crash, the expected exit status.
render() {
  local expected="$1" world="$2" output="$3"
  shift 3
  timeout 120 "$bin" -q "$@" "$world" "$output" >out.txt 2>err.txt
  local status=$?
  [ "$status" -lt 124 ] || { fail "$world: exit status $status (crash or hang)"; cat err.txt; return; }
  [ "$status" -eq "$expected" ] || { fail "$world: exit status $status, expected $expected"; cat err.txt; }
}

# damage FILE MODE: damages a copy in place, the same way on every run.
damage() {
  python3 - "$1" "$2" <<'PY'
import random, sys
path, mode = sys.argv[1], sys.argv[2]
data = bytearray(open(path, "rb").read())
rng = random.Random(15)
if mode == "flips":        # one byte in 300 of the chunk sectors changed
    for _ in range((len(data) - 8192) // 300):
        data[rng.randrange(8192, len(data))] ^= rng.randrange(1, 256)
elif mode == "header":     # a third of the locations zeroed or sent past the end, the file cut
    for slot in rng.sample(range(1024), 340):
        data[4 * slot:4 * slot + 4] = b"\0\0\0\0" if slot % 2 else b"\xff\xff\xf0\x10"
    del data[len(data) * 2 // 3:]
elif mode == "garbage":    # every record is noise behind a valid length
    for sector in range(2, len(data) // 4096):
        data[sector * 4096 + 5:(sector + 1) * 4096] = bytes(rng.randrange(256) for _ in range(4091))
open(path, "wb").write(data)
PY
}

checksums() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

# A damaged copy of each real region: partial map, failures on standard error.
for source in "$data"/region/1.8/r.-1.0.mca "$data"/region/26.1.2/r.-10.-11.mca; do
  for mode in flips header; do
    name="$(basename "$(dirname "$source")")-$mode"
    mkdir -p "$name/region"
    cp "$source" "$name/region/"
    damage "$name/region/$(basename "$source")" "$mode"
    render 0 "$name/region" "$name.png"
    [ -s "$name.png" ] || fail "$name: no partial map"
    grep -q "warning: " err.txt || fail "$name: no failure named on standard error"
  done
done

# Nothing left to draw: exit 1 and no picture.
mkdir -p garbage/region
cp "$data"/region/1.8/r.-1.0.mca garbage/region/
damage garbage/region/r.-1.0.mca garbage
render 1 garbage/region garbage.png
[ ! -e garbage.png ] || fail "a picture of nothing was written"
grep -q "nothing was drawn" err.txt || fail "no reason given when nothing was drawn"

# summarize WORLD [OPTIONS...]: the world's summary, exit 0 and something printed.
summarize() {
  local world="$1"
  shift
  timeout 120 "$bin" --info "$@" "$world" >out.txt 2>err.txt
  local status=$?
  [ "$status" -eq 0 ] || { fail "$world: --info $* exit status $status"; cat err.txt; }
  [ -s out.txt ] || fail "$world: --info $* printed nothing"
  if [ "${1:-}" = --json ]; then python3 -m json.tool out.txt >/dev/null || fail "$world: --info --json printed no JSON"; fi
}

# Read only: every file of a Java and a Bedrock world is byte for byte the same after
# renders and summaries, also when the world's files and folders are read-only.
cp -r "$demo" java
cp -r "$data/bedrock/1.18.0-updated-superflat" bedrock
for world in java bedrock; do
  before="$(checksums "$world")"
  types=(image)
  [ "$world" = bedrock ] || types=(image map chunk tiny_region)
  for type in "${types[@]}"; do render 0 "$world" "$world-$type" -t "$type"; done
  summarize "$world"
  summarize "$world" --json
  [ "$(checksums "$world")" = "$before" ] || fail "$world: rendering or summarizing changed the world's files"
  chmod -R a-w "$world"
  render 0 "$world" "$world-read-only.png"
  summarize "$world"
  summarize "$world" --json
  [ "$(checksums "$world")" = "$before" ] || fail "$world: read-only world changed by rendering or summarizing"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all damaged-world checks passed"
