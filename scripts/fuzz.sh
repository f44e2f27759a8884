#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each fuzz target for a given time or 10 million executions, whichever comes first
# (FUZZ_RUNS sets another count), seeded from the real files under tests/data.
# What a fuzzer finds (crash-*, timeout-*, oom-*, leak-* inputs) is kept under
# tests/data/fuzz/<target>/, where the normal tests replay it; commit it with the fix.
#
#   bash scripts/fuzz.sh SECONDS [TARGET...]     (default: every target)
#   bash scripts/fuzz.sh --build-only             (compiles every target, runs none; CI)
# Prints the executions per second and the total of each run.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_only=0
[ "${1:-}" != "--build-only" ] || build_only=1
seconds="${1:?usage: fuzz.sh SECONDS [TARGET...] | --build-only}"
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(nbt region chunk inflate colors java_level bedrock_level leveldb_table leveldb_log subchunk heights)

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/install-deps.sh" --fuzz
build="$root/build-fuzz"
# ccache where there is one (CI machines have none).
launcher=()
! command -v ccache >/dev/null || launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARTOLUX_FUZZ=ON \
  -DCARTOLUX_SANITIZE=ON -DCARTOLUX_GUI=OFF -DCARTOLUX_BENCHMARKS=OFF "${launcher[@]}" >/dev/null || exit 1
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}" fuzz_seeds >/dev/null || exit 1
[ "$build_only" -eq 0 ] || exit 0
# Each run seeds from a folder of its own, so that two runs side by side (one target each)
# never remove each other's seeds.
seeds_root="$(mktemp -d "$build/seeds.XXXXXX")"
trap 'rm -rf "$seeds_root"' EXIT

# The seeds of each target: real files of its kind.
seeds_of() {
  case "$1" in
    region) echo "$root/tests/data/region" ;;
    chunk) echo "$seeds_root/chunk" ;;
    java_level | bedrock_level | nbt) echo "$root/tests/data/level" ;;
    inflate) echo "$root/tests/data/chunks" ;;
    colors) echo "$root/data" ;;
    leveldb_table | leveldb_log) echo "$seeds_root/$1" ;;
    subchunk | heights) echo "$seeds_root/records/$1" ;;
  esac
}

# The chunk decoder reads inflated documents: the real chunk records, inflated.
mkdir -p "$seeds_root/chunk"
for record in "$root"/tests/data/chunks/*.zlib; do
  python3 -c 'import sys, zlib; sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1], "rb").read()))' "$record" \
    >"$seeds_root/chunk/$(basename "$record" .zlib).nbt"
done

# The LevelDB readers read the table and log files of the real Bedrock worlds; the
# sub-chunk decoder and the height records read those worlds' records.
mkdir -p "$seeds_root/leveldb_table" "$seeds_root/leveldb_log"
for file in "$root"/tests/data/bedrock/*/db/*.ldb; do cp "$file" "$seeds_root/leveldb_table/$(basename "$(dirname "$(dirname "$file")")")-$(basename "$file")"; done
for file in "$root"/tests/data/bedrock/*/db/*.log; do cp "$file" "$seeds_root/leveldb_log/$(basename "$(dirname "$(dirname "$file")")")-$(basename "$file")"; done
"$build/bin/fuzz_seeds" "$seeds_root/records" "$root"/tests/data/bedrock/*/db >/dev/null || exit 1

status=0
for target in "${targets[@]}"; do
  kept="$root/tests/data/fuzz/$target"
  corpus="$build/corpus/$target"
  mkdir -p "$kept" "$corpus"
  seeds="$(seeds_of "$target")"
  [ -d "$seeds" ] || seeds=""
  ASAN_OPTIONS=detect_leaks=1 "$build/bin/fuzz_$target" -max_total_time="$seconds" -runs="${FUZZ_RUNS:-10000000}" -timeout=20 -rss_limit_mb=1024 \
    -max_len=1048576 -print_final_stats=1 -artifact_prefix="$kept/" "$corpus" $seeds >"$build/fuzz_$target.log" 2>&1
  result=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz_$target.log" | grep -o '[0-9]*$')
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$build/fuzz_$target.log" | grep -o '[0-9]*$')
  echo "$target: ${runs:-?} executions, ${speed:-?} per second, exit $result"
  [ "$result" -eq 0 ] || { status=1; tail -30 "$build/fuzz_$target.log"; }
done
exit $status
