#!/usr/bin/env bash
# Builds the core tests with ThreadSanitizer in build-tsan and runs the threaded tests of the
# command layer and the transport. Extra arguments replace the default test filter.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${CABVAULT_TSAN_BUILD_DIR:-build-tsan}"
filter="${1:-CommandManager*:Command.*:ThreadSafeBroadcaster*}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCABVAULT_TSAN=ON -DCABVAULT_GUI=OFF -DCABVAULT_BENCHMARKS=OFF
ninja -C "$build" -j2 cabvault_core_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  "$build/tests/cabvault_core_tests" --gtest_filter="$filter"
