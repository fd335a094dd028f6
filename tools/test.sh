#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GUI tests under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
build="${CABVAULT_BUILD_DIR:-build}"
tools/headless-display.sh ctest --test-dir "$build" --output-on-failure -j 2 "$@"
