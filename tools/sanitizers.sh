#!/usr/bin/env bash
# Builds the core tests with AddressSanitizer + UndefinedBehaviorSanitizer and runs all of them,
# then runs the threaded tests under ThreadSanitizer through tools/tsan.sh. Fails on any report.
# CABVAULT_ASAN_BUILD_DIR (default build-asan) and CABVAULT_TSAN_BUILD_DIR (default build-tsan)
# choose the build folders.
set -euo pipefail
cd "$(dirname "$0")/.."
asan="${CABVAULT_ASAN_BUILD_DIR:-build-asan}"

cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCABVAULT_ASAN=ON -DCABVAULT_GUI=OFF -DCABVAULT_BENCHMARKS=OFF
ninja -C "$asan" -j2 cabvault_core_tests
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1 ${ASAN_OPTIONS:-}" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1 ${UBSAN_OPTIONS:-}" \
  "$asan/tests/cabvault_core_tests"

# The tests that run threads: command manager, device model, simulated pedal, server connection,
# the fault matrix and the load tests.
tools/tsan.sh "CommandManager*:Command.*:ThreadSafeBroadcaster*:Device*:SimulatedPedalPorts*:ServerConnection*:FaultMatrix*:Load*"
