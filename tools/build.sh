#!/usr/bin/env bash
# Configures and builds everything into build/ (or $CABVAULT_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${CABVAULT_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CABVAULT_BUILD_TYPE:-Release}" "$@"
cmake --build "$build" -j "$(nproc)"
