#!/usr/bin/env bash
# Tapdeck start-up: time from process start to its window being mapped with
# examples/standard.kbt, and the process's peak resident memory, on a
# private Xvfb display. Usage: bench/tapdeck_startup.sh [RELEASE_BUILD] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-10}
tapdeck="$build/runtime/Tapdeck"
[ -x "$tapdeck" ] || { echo "build $tapdeck first (Release)" >&2; exit 1; }
export CLAVO_REGISTRY_DIR=$(mktemp -d)
trap 'rm -rf "$CLAVO_REGISTRY_DIR"' EXIT
scripts/with-x11.sh bash -c '
  tapdeck=$0; runs=$1
  for i in $(seq "$runs"); do
    start=$(date +%s%N)
    "$tapdeck" examples/standard.kbt -p1 & pid=$!
    # Wait for the mapped window (polling: --sync would look only twice a second).
    until xdotool search --onlyvisible --name "^Tapdeck 3.0$" >/dev/null 2>&1; do :; done
    end=$(date +%s%N)
    hwm=$(awk "/VmHWM/ {print \$2}" /proc/$pid/status)
    kill -TERM $pid; wait $pid || true
    echo "$(( (end - start) / 1000000 )) $hwm"
  done' "$tapdeck" "$runs" | sort -n | awk '
  { ms[NR] = $1; kb[NR] = $2; if ($2 > maxkb) maxkb = $2 }
  END {
    printf "start to mapped window: median %d ms (min %d, max %d) over %d runs\n", ms[int((NR+1)/2)], ms[1], ms[NR], NR
    printf "peak resident memory: at most %.1f MB\n", maxkb / 1024
  }'
