#!/usr/bin/env bash
# Builds everything (Release) and runs the main job: the keyboard runtime
# Tapdeck with the standard example keyboard. Ctrl-C ends it and keeps its
# settings. Without an X
# display it runs for a few seconds on a private one (scripts/with-x11.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CLAVO_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLAVO_TESTS=OFF >/dev/null
cmake --build "$build"
args=()
if [ -f examples/standard.kbt ]; then args=(examples/standard.kbt); fi
args+=("$@")
if [ -n "${DISPLAY:-}" ]; then
  exec "$build/runtime/Tapdeck" "${args[@]}"
fi
seconds=${CLAVO_RUN_SECONDS:-5}
echo "run: no X display; showing Tapdeck on a private display for ${seconds} s" >&2
scripts/with-x11.sh bash -c '
  "$0" "${@}" & pid=$!
  sleep "'"$seconds"'"
  xprop -id "$(xdotool search --name "Tapdeck 3.0" | head -1)" WM_NAME _NET_WM_STATE 2>/dev/null || true
  kill -TERM "$pid"; wait "$pid"' "$build/runtime/Tapdeck" "${args[@]}"
