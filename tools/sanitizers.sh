#!/usr/bin/env bash
# Builds everything with AddressSanitizer + UndefinedBehaviorSanitizer and runs the whole test
# suite (GUI tests under Xvfb, each test in its own process as in the normal run), then runs the
# threaded tests under ThreadSanitizer through tools/tsan.sh. Fails on any report.
# CABVAULT_ASAN_BUILD_DIR (default build-asan) and CABVAULT_TSAN_BUILD_DIR (default build-tsan)
# choose the build folders.
set -euo pipefail
cd "$(dirname "$0")/.."
asan="${CABVAULT_ASAN_BUILD_DIR:-build-asan}"

cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCABVAULT_ASAN=ON -DCABVAULT_GUI=ON -DCABVAULT_BENCHMARKS=OFF
ninja -C "$asan" -j2
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1 ${ASAN_OPTIONS:-}" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1 ${UBSAN_OPTIONS:-}" \
  tools/headless-display.sh ctest --test-dir "$asan" --output-on-failure -j 2

tools/tsan.sh
