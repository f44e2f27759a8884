#!/usr/bin/env bash
# Generates a large world (four islands, about 24,000 chunks spread over a 12 x 12 region
# square, so the whole image is 6144 x 6144) in /tmp, then measures
#   - chunks per second: inflate-only, chunk stage and whole render, with 1 and 2 threads
#     (render_benchmark), and
#   - the peak memory of cartolux-render for the types "image" and "image_direct".
# Usage: bash benchmarks/render_benchmark.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(realpath "${1:-build}")/bin"
world=/tmp/cartolux-benchmark-world
output=/tmp/cartolux-benchmark-output
if [ ! -d "$world" ]; then
    "$bin/cartolux-demo-world" "$world" --island 56 56 44 --island 328 56 44 --island 56 328 44 --island 328 328 44
fi
mkdir -p "$output"
region="$world/dimensions/minecraft/overworld/region"
echo "World: $world ($(du -sh "$region" | cut -f1) of region files)"
"$bin/render_benchmark" "$region" "$output" "$bin/blockcolor.conf"
for type in image image_direct; do
    (cd "$output" && /usr/bin/time -f "%M" -o "$output/memory-$type.txt" \
        "$bin/cartolux-render" -q -j 2 -t "$type" "$world" "$output/world-$type.png")
    echo "peak memory, 2 threads, $type: $(( $(cat "$output/memory-$type.txt") / 1024 )) MiB"
done
