#!/usr/bin/env bash
# Tapdeck start-up: time from process start to its window being mapped with
# examples/standard.kbt, and the process's peak resident memory, on a
# private Xvfb display; and the same for a bare Qt widget started the same
# way (bench/BareQtWidget.cpp), the floor Tapdeck cannot go below. Runs of
# the two alternate so that the machine's load falls on both alike. Fails
# when Tapdeck's median start takes more than 1.1 times the bare widget's.
# Usage: bench/tapdeck_startup.sh [RELEASE_BUILD] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-10}
tapdeck="$build/runtime/Tapdeck"
bare="$build/bench/bench_bare_qt_widget"
for p in "$tapdeck" "$bare"; do
  [ -x "$p" ] || { echo "build $p first (Release, -DCLAVO_BENCH=ON)" >&2; exit 1; }
done
export CLAVO_REGISTRY_DIR=$(mktemp -d)
results=$(mktemp)
trap 'rm -rf "$CLAVO_REGISTRY_DIR" "$results"' EXIT
scripts/with-x11.sh bash -c '
  tapdeck=$0; bare=$1; runs=$2
  # One start: the program, the window title to wait for; prints ms and KB.
  start() {
    local title=$1; shift
    local t0 t1 pid hwm
    t0=$(date +%s%N)
    "$@" & pid=$!
    # Wait for the mapped window (polling: --sync would look only twice a second).
    until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do :; done
    t1=$(date +%s%N)
    hwm=$(awk "/VmHWM/ {print \$2}" /proc/$pid/status)
    kill -TERM $pid; wait $pid || true
    echo "$(( (t1 - t0) / 1000000 )) $hwm"
  }
  for i in $(seq "$runs"); do
    echo "tapdeck $(start "Tapdeck 3.0" "$tapdeck" examples/standard.kbt -p1)"
    echo "bare $(start "Bare Qt widget" "$bare")"
  done' "$tapdeck" "$bare" "$runs" >"$results"
summary() {
  grep "^$1 " "$results" | cut -d" " -f2- | sort -n | awk -v name="$2" '
    { ms[NR] = $1; kb[NR] = $2; if ($2 > maxkb) maxkb = $2 }
    END {
      printf "%s: start to mapped window median %d ms (min %d, max %d) over %d runs, peak memory %.1f MB\n",
        name, ms[int((NR+1)/2)], ms[1], ms[NR], NR, maxkb / 1024
    }'
}
median() { grep "^$1 " "$results" | cut -d" " -f2 | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR+1)/2)] }'; }
summary tapdeck "Tapdeck"
summary bare "bare Qt widget"
awk -v t="$(median tapdeck)" -v b="$(median bare)" 'BEGIN {
  ratio = b > 0 ? t / b : 0
  printf "Tapdeck start / bare Qt widget start: %.2f (must not exceed 1.10)\n", ratio
  exit ratio > 1.10 ? 1 : 0
}'
