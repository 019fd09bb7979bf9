#!/usr/bin/env bash
# Builds the test configuration (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, fuzz targets, warnings as errors) and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${CLAVO_TEST_BUILD:-build-test}
# Each fuzz target replays its corpus and then mutates for this many
# seconds; set it higher for a deeper search.
export CLAVO_FUZZ_SECONDS=${CLAVO_FUZZ_SECONDS:-5}
# lld links the many sanitized test programs in a fraction of the time;
# precompiled headers spare the compiler the standard library, GoogleTest
# and Qt in every source.
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="" \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld \
  -DCLAVO_SANITIZE=ON -DCLAVO_FUZZ=ON -DCLAVO_TESTS=ON -DCLAVO_PCH=ON -DCLAVO_UNITY_TESTS=ON -DCLAVO_WERROR=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
scripts/with-x11.sh ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --timeout 300
