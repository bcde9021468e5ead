#!/usr/bin/env bash
# Builds the benchmarks as they are meant to be measured (Release, no sanitizers, no
# tests) in build-release and runs them; arguments go to kavix_bench, for example
#   bash scripts/bench.sh --benchmark_filter=EndToEnd
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVIX_SANITIZE=OFF -DKAVIX_TESTS=OFF
cmake --build build-release --target kavix_bench
build-release/bench/kavix_bench "$@"
