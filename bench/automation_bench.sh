#!/usr/bin/env bash
# The automation benchmarks (get round trip, activation to first answer,
# release to the end of the runtime) with Tapdeck on a private Xvfb display
# and a private session bus.
# Usage: bench/automation_bench.sh [RELEASE_BUILD] [benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
shift || true
bench="$build/bench/bench_automation"
[ -x "$bench" ] || { echo "build $bench first (Release, -DCLAVO_BENCH=ON)" >&2; exit 1; }
unset QT_QPA_PLATFORM
scripts/with-x11.sh tests/automation/private-bus.sh "$bench" "$@"
