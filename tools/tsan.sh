#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer and runs those that run threads: command manager, device
# model, diagnostic log, pushed files, simulated pedal, server connection, fault matrix, load
# tests, the file lock and the library shared between programs, waiting import copies, background
# loudness, level-matched loads and the audition player in the core suite; the IR workflows,
# quitting during them, a silent pedal, the start-up notice, slot sets, Listen and the library
# changed by another program and the preview, which reads on a worker, in the GUI suite (under Xvfb).
#   tools/tsan.sh [core test filter] [GUI test filter]
# CABVAULT_TSAN_BUILD_DIR chooses the build folder (default build-tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${CABVAULT_TSAN_BUILD_DIR:-build-tsan}"
coreFilter="${1:-CommandManager*:Command.*:ThreadSafeBroadcaster*:Device*:DiagnosticLog*:PushedFile*:SimulatedPedalPorts*:ServerConnection*:FaultMatrix*:FileLock*:LibrarySharing*:PendingCopies*:LibraryLoudness*:LevelMatchedLoad*:IRAudition*:AuditionSource*:BackgroundPriority*:LibraryFilter*:Cli.ImportsSets*}"
guiFilter="${2:-IRWorkflows*:QuitDuring*:SilentPedal*:StartUpNotice*:SlotSetFlow*:Listen*:IRLibraryView.WhatAnotherProgram*:IRLibrarySearch*:IRLibraryView.ASearch*:IRLibraryView.ADropped*:IRPreview*:IRPagePreview*}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCABVAULT_TSAN=ON -DCABVAULT_GUI=ON -DCABVAULT_BENCHMARKS=OFF
ninja -C "$build" -j2 cabvault_core_tests cabvault_gui_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$build/tests/cabvault_core_tests" --gtest_filter="$coreFilter"
tools/headless-display.sh "$build/tests/cabvault_gui_tests" --gtest_filter="$guiFilter"
