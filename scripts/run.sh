#!/usr/bin/env bash
# Builds everything (Release) and runs the main job: for now, converting the
# shipped example component stream to text on standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CLAVO_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLAVO_TESTS=OFF >/dev/null
cmake --build "$build"
exec "$build/tools/kbconv" totext examples/region.bin -
