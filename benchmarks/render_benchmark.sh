#!/usr/bin/env bash
# Generates the benchmark worlds in /tmp (once) and runs render_benchmark on them and on any
# world folder given after the build folder. Chunks carry what a server saves: 24 sections
# with light arrays, biomes, block entities and height maps.
#   compact  four islands, about 24,000 chunks in a 12 x 12 region square (6144 x 6144 image)
#   strip    twenty small islands far apart along a strip of 140 x 30 regions, about 20,000
#            chunks (71,680 x 15,360 image, mostly transparent), as real server worlds are
#   tall     (with CARTOLUX_BENCHMARK_TALL=1) a 5-region-wide column of about 260,000
#            chunks, for the memory figures against "narrow", its 20,000-chunk top part
#   wide     (with CARTOLUX_BENCHMARK_WIDE=1) 66 small islands along a strip of 138 x 29
#            regions, about 67,000 chunks in 278 region files (70,656 x 14,848 image), as
#            large as a busy server's world; generating it takes a few minutes
# Each world is also drawn as a "web" map: first, again unchanged, and after touching one
# region file (render_benchmark.cpp).
# Usage: bash benchmarks/render_benchmark.sh [BUILD_DIR [WORLD...]]   (default: build)
#        CARTOLUX_BENCHMARK_RUNS=N sets the number of runs each figure is the best of.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(realpath "${1:-build}")/bin"
shift || true
output=/tmp/cartolux-benchmark-output
mkdir -p "$output"

generate() { # folder, then the island arguments
    local folder=$1
    shift
    [ -d "$folder" ] || "$bin/cartolux-demo-world" "$folder" --server "$@" >&2
    echo "$folder"
}

worlds=()
worlds+=("$(generate /tmp/cartolux-benchmark-compact \
    --island 56 56 44 --island 328 56 44 --island 56 328 44 --island 328 328 44)")
strip=()
for i in $(seq 0 19); do strip+=(--island $((i * 224 + 20)) $(((i % 3) * 400 + 120)) 18); done
worlds+=("$(generate /tmp/cartolux-benchmark-strip "${strip[@]}")")
if [ "${CARTOLUX_BENCHMARK_TALL:-0}" = 1 ]; then
    narrow=() tall=()
    narrow+=(--island 128 80 80)
    for i in $(seq 0 12); do tall+=(--island 128 $((i * 160 + 80)) 80); done
    worlds+=("$(generate /tmp/cartolux-benchmark-narrow "${narrow[@]}")")
    worlds+=("$(generate /tmp/cartolux-benchmark-tall "${tall[@]}")")
fi
if [ "${CARTOLUX_BENCHMARK_WIDE:-0}" = 1 ]; then
    wide=()
    for i in $(seq 0 65); do wide+=(--island $((i * 67 + 20)) $(((i * 7 % 5) * 220 + 60)) 18); done
    worlds+=("$(generate /tmp/cartolux-benchmark-wide "${wide[@]}")")
fi
worlds+=("$@")
"$bin/render_benchmark" "$output" "$bin/blockcolor.conf" "${worlds[@]}" --runs "${CARTOLUX_BENCHMARK_RUNS:-3}"
