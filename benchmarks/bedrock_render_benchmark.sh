#!/usr/bin/env bash
# Generates a large Bedrock world (22,000 chunks in 24 tables and a log) in /tmp, then
# measures chunks per second for reading and decompressing against the whole render with
# 1 and 2 threads (bedrock_render_benchmark), and the peak memory of cartolux-render for
# the same chunks in 12, 24 and 48 tables, which must not grow with the number of tables;
# then the time and peak memory of a render with shaded relief against the default one.
# Any world given after the build folder (a Bedrock world folder or its "db" folder) is
# measured the same way after the generated one.
# Usage: bash benchmarks/bedrock_render_benchmark.sh [BUILD_DIR [WORLD...]]   (default: build)
#        CARTOLUX_BENCHMARK_RUNS=N sets the number of runs each figure is the best of
#        (default 10: a run of the four measurements takes about a second, and on a machine
#        whose speed drifts from run to run the best of three still moves the thread ratio
#        by a fifth either way).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(realpath "${1:-build}")/bin"
shift || true
root=/tmp/cartolux-bedrock-benchmark
chunks=22000
for tables in 12 24 48; do
    [ -d "$root/world-$tables/db" ] || "$bin/bedrock_render_benchmark" generate "$root/world-$tables/db" "$tables" "$chunks"
done
mkdir -p "$root/output"
"$bin/bedrock_render_benchmark" measure "$root/world-24/db" "$root/output" "$bin/blockcolor.conf" \
    --runs "${CARTOLUX_BENCHMARK_RUNS:-10}"
for world in "$@"; do
    db="$world"
    [ ! -d "$world/db" ] || db="$world/db"
    echo "$world:"
    "$bin/bedrock_render_benchmark" measure "$db" "$root/output" "$bin/blockcolor.conf" \
        --runs "${CARTOLUX_BENCHMARK_RUNS:-10}"
done
for tables in 12 24 48; do
    (cd "$root/output" && /usr/bin/time -f "%M" -o "$root/output/memory-$tables.txt" \
        "$bin/cartolux-render" -q -j 2 "$root/world-$tables" "$root/output/world-$tables.png")
    echo "peak memory, 2 threads, $tables tables: $(( $(cat "$root/output/memory-$tables.txt") / 1024 )) MiB"
done
# Shaded relief against the default render of the same world: the best time and the peak
# memory of three runs each, taking turns, with 2 threads.
for option in default --relief; do : >"$root/output/relief$option.txt"; done
for _ in 1 2 3; do
    for option in default --relief; do
        extra=()
        [ "$option" = default ] || extra=("$option")
        (cd "$root/output" && /usr/bin/time -a -f "%e %M" -o "$root/output/relief$option.txt" \
            "$bin/cartolux-render" -q -j 2 "${extra[@]}" "$root/world-24" "$root/output/relief$option.png")
    done
done
for option in default --relief; do
    echo "$option, 2 threads, 24 tables: $(sort -n "$root/output/relief$option.txt" | head -1 | cut -d' ' -f1) s," \
        "peak memory $(( $(cut -d' ' -f2 "$root/output/relief$option.txt" | sort -n | tail -1) / 1024 )) MiB"
done
