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
cmake --build "$build" -j "$(nproc)" --target all cabvault_installer

work="$(mktemp -d)"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
cleanup() { /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# The display driver: null, or x11 to draw on an X display. The drivers are chosen when the
# prefix's Wine server starts: it is started afresh.
use_display_driver() {
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$1" /f > /dev/null
  /usr/lib/wine/wineserver -k
}

step "Wine prefix"
# No sound driver: no ALSA noise. Windows unmanaged: without a window manager, hiding a managed
# window waits 2 s for the manager to take it down.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d "" /f > /dev/null
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f > /dev/null
# A crash prints its backtrace and ends the program: the crash dialog would wait for a click.
"$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f > /dev/null
# The user's folders are the prefix's own, not links to this machine's home folders.
user="$WINEPREFIX/drive_c/users/$(id -un)"
for folder in "$user"/*; do
  if [ -L "$folder" ]; then
    rm "$folder"
    mkdir "$folder"
  fi
done
# The null display driver: JUCE's message loop needs a window (without one, messages posted from
# other threads are lost), and no display is needed for it.
use_display_driver null

step "core tests under Wine"
# Left out, as they cannot pass under Wine:
# - SilentServerTimesOutAndStopDoesNotWaitForIt: Wine's WinINet does not time out a response whose
#   body never comes, so the download time-out is not reached there.
# - AKilledSaveLeavesTheOldOrTheNewLibrary: its kill moments are spread over the parent's own save
#   time, but under Wine the child's saves are much slower, so all kills may fall in its first
#   save and it never shows the second library (every read-back is whole all the same).
# - AnHttpsServerWhoseCertificateTheSystemDoesNotTrustIsRefusedAndTheCacheStays: its TLS server is
#   the openssl program of the build machine, which a Windows program under Wine cannot start.
# - AReplaceOfALibraryFileWhileTheProgramLooksAtItsIdentityGoesThrough: Wine refuses a rename over
#   a file that another handle holds open even when that handle shares its deletion; as the test's
#   look never pauses, each refused save waits out its retries (2,000 saves took 9 minutes).
excluded="ServerConnectionTest.SilentServerTimesOutAndStopDoesNotWaitForIt:LibraryCrashSafety.AKilledSaveLeavesTheOldOrTheNewLibrary"
excluded+=":ServerConnectionTest.AnHttpsServerWhoseCertificateTheSystemDoesNotTrustIsRefusedAndTheCacheStays"
excluded+=":FileMoves.AReplaceOfALibraryFileWhileTheProgramLooksAtItsIdentityGoesThrough"
(cd "$work" && timeout 1800 "$wine" "$build/tests/cabvault_core_tests.exe" --gtest_brief=1 --gtest_filter="-$excluded") 2>&1 \
  | tr -d '\r' | tee "$work/tests.log"
grep -q "^\[  PASSED  \]" "$work/tests.log"
! grep -q "^\[  FAILED  \]" "$work/tests.log"

step "cabvault-cli.exe under Wine"
tools/make-ir.py "$work/cab.wav"
cli() { (cd "$work" && CABVAULT_SIMULATED_PEDAL=1 "$wine" "$build/tools/cli/cabvault-cli.exe" "$@") 2>&1 | tr -d '\r'; }
cli --version
output="$(cli --trace traffic.txt load 62 cab.wav "Loaded Cab" then rename 51 Renamed then empty 52 then slots)"
echo "$output" | grep -E "^ *(2|51|52|62) "
for line in " 62  user     Loaded Cab" " 51  user     Renamed" " 52  user     (empty)" "  2  factory  Factory Cab 02"; do
  grep -qF -- "$line" <<< "$output" || { echo "Missing from the slot list: \"$line\""; echo "$output"; exit 1; }
done
[ -s "$work/traffic.txt" ] || { echo "No traffic log was written."; exit 1; }
echo "traffic log: $(wc -l < "$work/traffic.txt") lines"

step "installer under Wine"
installer="$build/Cabvault-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")-setup.exe"
installed="$user/AppData/Local/Programs/Cabvault"
shortcut="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Cabvault for VT-60CX+.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Cabvault'
# The files installed beside the program, as the build lists them.
mapfile -t beside_program < "$build/installed-beside-program.txt"
program_files=("Cabvault for VT-60CX+.exe" cabvault-cli.exe "${beside_program[@]}" Uninstall.exe)
library="$user/Documents/Cabvault for VT-60CX+/ImpulseResponses"
settings="$user/AppData/Roaming/Cabvault for VT-60CX+/Cabvault for VT-60CX+.settings"
user_files=("$library/IRPool.db" "$settings")
echo "$(basename "$installer"): $(stat -c %s "$installer") bytes"
"$wine" "$installer" /S
for file in "${program_files[@]}"; do
  [ -f "$installed/$file" ] || { echo "Not installed: $file"; exit 1; }
done
printf 'installed: %s\n' "${program_files[@]}"
[ -f "$shortcut" ] || { echo "No Start menu shortcut."; exit 1; }
"$wine" reg query "$uninstall_key" /v QuietUninstallString | tr -d '\r' | grep -F 'Uninstall.exe" /S'
# An upgrade over the installed version keeps the user's library and settings.
for file in "${user_files[@]}"; do
  mkdir -p "$(dirname "$file")"
  echo "the user's" > "$file"
done
"$wine" "$installer" /S
for file in "${user_files[@]}"; do
  grep -q "the user's" "$file" || { echo "The upgrade did not keep $file"; exit 1; }
done
rm -f "${user_files[@]}"

step "the installed cabvault-cli.exe renders the installed dry clip under Wine"
# Through the installed folder's Windows path, as a user's command line names it.
installed_clip="C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Cabvault\\DryGuitar.wav"
(cd "$work" && "$wine" "$installed/cabvault-cli.exe" --match render cab.wav "$installed_clip" heard.wav) 2>&1 | tr -d '\r'
[ -s "$work/heard.wav" ] || { echo "The render of the installed dry clip wrote nothing."; exit 1; }
echo "heard.wav: $(stat -c %s "$work/heard.wav") bytes"

step "the installed application under Wine"
app="$installed/Cabvault for VT-60CX+.exe"
echo "$(basename "$app"): $(stat -c %s "$app") bytes (built: $(stat -c %s "$build/Cabvault_artefacts/Release/$(basename "$app")"))"
use_display_driver x11
tools/headless-display.sh tools/windows-app-check.sh "$app" "$build/windows-app.png"

step "uninstaller under Wine"
use_display_driver null
"$wine" "$installed/Uninstall.exe" /S
# The uninstaller runs from a copy of itself and returns at once; the copy removes the folder last.
for _ in $(seq 300); do
  [ -e "$installed" ] || break
  sleep 0.1
done
[ ! -e "$installed" ] || { echo "Left 30 s after the uninstall:"; find "$installed"; exit 1; }
[ ! -e "$shortcut" ] || { echo "The Start menu shortcut is left after the uninstall."; exit 1; }
! "$wine" reg query "$uninstall_key" > /dev/null 2>&1 || { echo "The uninstall key is left."; exit 1; }
[ -f "$settings" ] || { echo "The uninstall took the settings the application wrote."; exit 1; }
[ -d "$library" ] || { echo "The uninstall took the library folder the application made."; exit 1; }
