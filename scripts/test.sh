#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build and once
# in a build with AddressSanitizer and UndefinedBehaviorSanitizer. Then compiles the
# libFuzzer programs with clang (scripts/fuzz.sh runs them), without fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCARTOLUX_SANITIZE=ON \
      -DCARTOLUX_GUI=OFF -DCARTOLUX_BENCHMARKS=OFF
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs")

bash scripts/fuzz.sh --build-only
