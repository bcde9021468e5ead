#!/usr/bin/env bash
# Installs what is missing, builds the program (release) and starts it. The program keeps its
# files (configurations, "DefaultStartFile.cfn", "ComPorts.cfn") in the current directory:
# run it from the folder that holds them (KAVIX_DIR, default ./run).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVIX_TESTS=OFF
cmake --build "$top/build"
dir="${KAVIX_DIR:-$top/run}"
mkdir -p "$dir"
cd "$dir"
exec "$top/build/kavix"
