#!/usr/bin/env bash
# Installs what is missing, builds the program (release) and starts it. The program keeps its
# files (configurations, "DefaultStartFile.cfn", "ComPorts.cfn") in the current directory:
# run it from the folder that holds them (KAVIX_DIR, default ./run). A folder without a start
# file first gets a small starting configuration ("Default.cfg": X-Plane on 127.0.0.1, no
# units), so the program opens at the start window waiting for X-Plane.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVIX_TESTS=OFF
cmake --build "$top/build" --target kavix first-start
dir="${KAVIX_DIR:-$top/run}"
mkdir -p "$dir"
"$top/build/tools/first-start" "$dir"
cd "$dir"
exec "$top/build/kavix"
