#!/usr/bin/env bash
# Builds for Windows with MinGW-w64: the libraries Debian does not package for MinGW
# (tools/windows-deps.sh), the application, cabvault-cli.exe and the core tests. Then runs the core
# tests, cabvault-cli.exe and the application (tools/windows-app-check.sh) with the simulated pedal
# under Wine, in a throwaway Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh windows
build="$(realpath -m "${CABVAULT_WINDOWS_BUILD_DIR:-build-windows}")"
wine=/usr/lib/wine/wine64

step() { echo "== $* ($(date +%T))"; }

step "libraries for Windows"
tools/windows-deps.sh "$build/deps"

step "build"
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCABVAULT_WINDOWS_DEPS="$build/deps/prefix" -DCABVAULT_GUI=ON -DCABVAULT_CONVERSION=ON \
  -DCABVAULT_BENCHMARKS=OFF > "$build/configure.log" || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)"

work="$(mktemp -d)"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
cleanup() { /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

step "Wine prefix"
# Wine's null display driver: JUCE's message loop needs a window (without one, messages posted
# from other threads are lost), and no display is needed for it. No sound driver: no ALSA noise.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f > /dev/null
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d "" /f > /dev/null
# The drivers are chosen when the prefix's Wine server starts: start it afresh.
/usr/lib/wine/wineserver -k

step "core tests under Wine"
# Left out, as they cannot pass under Wine:
# - SilentServerTimesOutAndStopDoesNotWaitForIt: Wine's WinINet does not time out a response whose
#   body never comes, so the download time-out is not reached there.
# - AKilledSaveLeavesTheOldOrTheNewLibrary: its kill moments are spread over the parent's own save
#   time, but under Wine the child's saves are much slower, so all kills may fall in its first
#   save and it never shows the second library (every read-back is whole all the same).
# - AnHttpsServerWhoseCertificateTheSystemDoesNotTrustIsRefusedAndTheCacheStays: its TLS server is
#   the openssl program of the build machine, which a Windows program under Wine cannot start.
excluded="ServerConnectionTest.SilentServerTimesOutAndStopDoesNotWaitForIt:LibraryCrashSafety.AKilledSaveLeavesTheOldOrTheNewLibrary"
excluded+=":ServerConnectionTest.AnHttpsServerWhoseCertificateTheSystemDoesNotTrustIsRefusedAndTheCacheStays"
(cd "$work" && "$wine" "$build/tests/cabvault_core_tests.exe" --gtest_brief=1 --gtest_filter="-$excluded") 2>&1 \
  | tr -d '\r' | tee "$work/tests.log"
grep -q "^\[  PASSED  \]" "$work/tests.log"
! grep -q "^\[  FAILED  \]" "$work/tests.log"

step "cabvault-cli.exe under Wine"
python3 - "$work/cab.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000)
    w.writeframes(b"".join(struct.pack("<h", int(20000 * math.exp(-i / 200) * math.cos(i / 7))) for i in range(2000)))
PY
cli() { (cd "$work" && CABVAULT_SIMULATED_PEDAL=1 "$wine" "$build/tools/cli/cabvault-cli.exe" "$@") 2>&1 | tr -d '\r'; }
cli --version
output="$(cli --trace traffic.txt load 62 cab.wav "Loaded Cab" then rename 51 Renamed then empty 52 then slots)"
echo "$output" | grep -E "^ *(2|51|52|62) "
for line in " 62  user     Loaded Cab" " 51  user     Renamed" " 52  user     (empty)" "  2  factory  Factory Cab 02"; do
  grep -qF -- "$line" <<< "$output" || { echo "Missing from the slot list: \"$line\""; echo "$output"; exit 1; }
done
[ -s "$work/traffic.txt" ] || { echo "No traffic log was written."; exit 1; }
echo "traffic log: $(wc -l < "$work/traffic.txt") lines"

step "the application under Wine"
app="$build/Cabvault_artefacts/Release/Cabvault for VT-60CX+.exe"
echo "$(basename "$app"): $(stat -c %s "$app") bytes"
tools/headless-display.sh tools/windows-app-check.sh "$app" "$build/windows-app.png"
