#!/usr/bin/env bash
# Installs what is missing, builds the two programs (not the tests and benchmarks), and
# renders the bundled demo world with the headless renderer. The picture goes to
# output/demo-world.png; the interface is build/bin/cartolux.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target cartolux-render cartolux
mkdir -p output
build/bin/cartolux-render data/demo-world output/demo-world.png
echo "The map of the demo world is $(pwd)/output/demo-world.png"
echo "To open worlds in the interface, start build/bin/cartolux"
