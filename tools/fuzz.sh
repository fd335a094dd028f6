#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# each for a fixed number of inputs, starting from corpora that fuzz_seeds writes from the
# program's own messages and files. Fails on the first finding; the crashing input is left in
# the build folder (crash-*) for a regression test.
#   tools/fuzz.sh [runs per target, default 1000000] [target ...]
# CABVAULT_FUZZ_BUILD_DIR chooses the build folder (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${CABVAULT_FUZZ_BUILD_DIR:-build-fuzz}"
runs="${1:-1000000}"
shift || true

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCABVAULT_FUZZ=ON -DCABVAULT_GUI=OFF -DCABVAULT_BENCHMARKS=OFF -DBUILD_TESTING=OFF
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(cd fuzz && ls *Fuzz.cpp | sed 's/\.cpp$//'))
fi
ninja -C "$build" -j2 fuzz_seeds "${targets[@]}"

corpus="$build/fuzz-corpus"
rm -rf "$corpus"
"$build/fuzz/fuzz_seeds" "$corpus"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1 ${UBSAN_OPTIONS:-}"
for target in "${targets[@]}"; do
  echo "== $target: $runs runs"
  mkdir -p "$corpus/$target"
  start=$(date +%s)
  log="$build/fuzz-logs/$target.log"
  mkdir -p "$build/fuzz-logs"
  # A WAV file's damage can lie past its first frames: 1,441 channels of 32 bits need 5,764 bytes.
  max_len=4096
  [ "$target" = WavReadFuzz ] && max_len=16384
  if ! (cd "$build" && "fuzz/$target" -runs="$runs" -max_len="$max_len" -timeout=5 -rss_limit_mb=2048 \
    -print_final_stats=1 "fuzz-corpus/$target") >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "== $target: FINDING, see $log and $build/crash-* or $build/timeout-*"
    exit 1
  fi
  grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units" "$log" || true
  echo "== $target: $runs runs clean in $(( $(date +%s) - start )) s"
done
