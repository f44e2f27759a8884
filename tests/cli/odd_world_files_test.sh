#!/usr/bin/env bash
# cartolux-render on worlds holding what no game writes: named pipes, looping links, sparse
# tables, names with control characters, and outputs named from inside the world. Every
# run ends (a hang is a failure) with the expected status and message, and no file or
# folder of the world changes.
#   bash odd_world_files_test.sh BIN_DIR DATA_DIR
set -uo pipefail
bin="$1/cartolux-render"
data="$2"
demo="$(cd "$2/../.." && pwd)/data/demo-world"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
# Failures are counted in a file: some checks run in subshells (another working folder,
# a capped address space).
fail() { echo "FAIL: $*" | tee -a "$work/failures.txt"; }

# Every entry of a world with its type and size, and the contents of its regular files
# (sparse giants by their size alone).
snapshot() {
  (cd "$1" && find . -printf '%y %s %p\n' | LC_ALL=C sort &&
    find . -type f -size -64M -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

# run NAME STATUS PATTERN WORLD ARGUMENTS...: runs cartolux-render ARGUMENTS in the current
# folder and checks that it ends within a minute with STATUS, that its standard error
# matches PATTERN (when not empty) and that WORLD is unchanged. Its output is in out.txt.
run() {
  local name="$1" status="$2" pattern="$3" world="$4"
  shift 4
  local before
  before="$(snapshot "$world")"
  timeout 60 "$bin" "$@" >"$work/out.txt" 2>"$work/err.txt"
  local actual=$?
  [ "$actual" -eq "$status" ] || { fail "$name: exit status $actual, expected $status"; cat "$work/err.txt"; }
  if [ -n "$pattern" ] && ! grep -qE -- "$pattern" "$work/err.txt"; then
    fail "$name: standard error does not match '$pattern'"
    cat "$work/err.txt"
  fi
  [ "$(snapshot "$world")" = "$before" ] || fail "$name: the world's files changed"
}

bedrock_copy() { rm -rf "$1" && cp -r "$data/bedrock/1.18.0-updated-superflat" "$1"; }
java_copy() { rm -rf "$1" && cp -r "$demo" "$1"; }

# Odd entries in a world: each is skipped (and named, where a message is given), and
# everything else is read.
#   name | copy | folder, below the world | command run there | what standard error names
while IFS='|' read -r name copy where make message; do
  "$copy" "$name"
  (cd "$name/$where" && eval "$make")
  run "$name: render" 0 "$message" "$name" -q "$name" "$name.png"
  [ -s "$name.png" ] || fail "$name: no map"
  run "$name: --info" 0 "" "$name" --info "$name"
  grep -q "Overworld" out.txt || fail "$name: --info lists no Overworld"
done <<'CASES'
pipe-table|bedrock_copy|db|mkfifo 000010.ldb|000010.ldb: not a regular file
pipe-log|bedrock_copy|db|mkfifo 000012.log|000012.log: not a regular file
looping-table|bedrock_copy|db|ln -s 000010.ldb 000010.ldb|000010.ldb: Too many levels of symbolic links
bedrock-world-loop|bedrock_copy|.|ln -s loop loop|
java-world-loop|java_copy|.|ln -s loop loop && ln -s DIM7 DIM7|
java-dimension-loop|java_copy|dimensions|ln -s loop loop && ln -s x minecraft/x|
java-region-loop|java_copy|dimensions/minecraft/overworld/region|ln -s r.5.5.mca r.5.5.mca|r.5.5.mca: Too many levels
CASES

# Sparse tables of 1 GiB that take no disk space: each is refused from its footer and
# index, never read whole, so a run fits an address space smaller than one such file
# (not capped under AddressSanitizer, which reserves far more for itself).
bedrock_copy sparse
for number in 20 21 22 23; do truncate -s 1G "sparse/db/0000$number.ldb"; done
python3 - sparse/db <<'PY'
import struct, sys
def varint(value):
    out = b""
    while value >= 0x80:
        out += bytes([value & 0x7F | 0x80])
        value >>= 7
    return out + bytes([value])
def footer(path, offset, size):
    handles = varint(0) + varint(0) + varint(offset) + varint(size)
    with open(path, "r+b") as table:
        table.seek(-48, 2)
        table.write(handles.ljust(40, b"\0") + struct.pack("<Q", 0xdb4775248b80fb57))
footer(sys.argv[1] + "/000021.ldb", 1 << 30, 100)
footer(sys.argv[1] + "/000022.ldb", 4096, 4096)
PY
# capped COMMAND...: COMMAND in 1 GiB of address space, with few malloc arenas reserved.
# (The libraries are read whole before the test: grep -q ending the pipe early would make
# ldd fail under pipefail, and the cap would then be set under AddressSanitizer.)
libraries="$(ldd "$bin")"
capped() {
  if [[ "$libraries" == *libasan* ]]; then "$@"; else (ulimit -v 1048576 && export MALLOC_ARENA_MAX=2 && "$@"); fi
}
for arguments in "-q sparse sparse.png" "-q -j 8 sparse sparse8.png" "--info sparse"; do
  # shellcheck disable=SC2086
  capped run "sparse tables: $arguments" 0 "" sparse $arguments
  case "$arguments" in
    --info*) grep -q "Overworld" out.txt || fail "sparse tables: --info lists no Overworld" ;;
    *)
      for message in "warning: Invalid magic \(2 times\)" "warning: Invalid index block" "warning: Invalid data block"; do
        grep -qE "$message" err.txt || fail "sparse tables: $arguments: no '$message'"
      done
      ;;
  esac
done

# Names with control characters, as a world's level.dat and folders may hold them: --info
# shows them escaped, on the lines they belong to, and prints every line.
bedrock_copy names
python3 - names/level.dat <<'PY'
import struct, sys
name = b"evil\x1b[2J\x1b]0;title\x07\r\nSeed: 42\x00rest \xff"
def tag(kind, key, payload):
    return bytes([kind]) + struct.pack("<H", len(key)) + key + payload
body = tag(10, b"", tag(8, b"LevelName", struct.pack("<H", len(name)) + name) + tag(8, b"InventoryVersion", b"\x04\x00\x1b[5m") + b"\x00")
open(sys.argv[1], "wb").write(struct.pack("<ii", 9, len(body)) + body)
PY
java_copy java-names
mkdir -p "java-names/dimensions/ns"$'\x1b[2J'"/a"$'\r\n'"b/region"
cp java-names/dimensions/minecraft/overworld/region/r.0.0.mca "java-names/dimensions/ns"$'\x1b[2J'"/a"$'\r\n'"b/region/"
run "control-character names: bedrock --info" 0 "" names --info names
grep -qF 'Name: evil\x1b[2J\x1b]0;title\x07\x0d\x0aSeed: 42\x00rest '$'\xef\xbf\xbd' out.txt || fail "the world's name is not shown escaped"
grep -qF 'Version: \x1b[5m' out.txt || fail "the version is not shown escaped"
[ "$(grep -c '^Seed: ' out.txt)" -eq 1 ] && grep -q "^Dimensions:" out.txt || fail "--info lines forged or missing"
! grep -q $'\x1b' out.txt || fail "an escape character reached the terminal"
run "control-character names: java --info" 0 "" java-names --info java-names
grep -qF 'ns\x1b[2J:a\x0d\x0ab' out.txt || fail "the dimension name is not shown escaped"
! grep -q $'\x1b' out.txt || fail "an escape character reached the terminal"
run "control-character names: --json" 0 "" names --info --json names
python3 -m json.tool out.txt >/dev/null || fail "--info --json printed no JSON"

# Outputs inside the world, however they are named, are refused for every output type
# before anything is created, and no log file is written into the world either.
#   folder to run in (below the world) | WORLD argument | OUTPUT argument
java_copy java
bedrock_copy bedrock
ln -s "$work/java" java-link
for type in image map chunk image_direct tiny_chunk tiny_region; do
  while IFS='|' read -r at world output; do
    name="$at: $world $output -t $type"
    (cd "$at" && run "$name" 1 "refusing to write .* inside the world folder" "$work/${at%%/*}" -q -t "$type" "$world" "$output")
    grep -q "no log file: log.txt would be inside the world folder" err.txt || fail "$name: no warning about the log"
  done <<'CASES'
java|.|out
java|./|./out/
java/dimensions|..|out
java/dimensions/minecraft|../..|../../out
java/dimensions|../../java-link|out
java|../java-link|out
bedrock|.|out
bedrock/db|..|map
bedrock/db|../|./map/../map2
CASES
done
[ ! -e java/log.txt ] && [ ! -e bedrock/log.txt ] || fail "a log file was written inside a world"

# The log file beside a world, and a picture there, are fine.
run "render beside the world" 0 "" java -q java java.png
[ -s java.png ] && [ -s log.txt ] || fail "no picture or no log beside the world"

if [ -s "$work/failures.txt" ]; then
  echo "$(wc -l <"$work/failures.txt") failure(s)"
  exit 1
fi
echo "all odd-world-file checks passed"
