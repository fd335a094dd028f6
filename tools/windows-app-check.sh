#!/usr/bin/env bash
# Starts the Windows application under Wine with the simulated pedal, on the X display of
# tools/headless-display.sh, waits for its window and for the pedal's slot table, renames slot 051
# in place through the window and checks that the rename reached the pedal, saves a picture of
# the window, closes it with Alt+F4 and checks that the program ends, without error, within 3 s.
#   WINEPREFIX=... tools/headless-display.sh tools/windows-app-check.sh APP.exe PICTURE.png
# The prefix's display driver is x11 (tools/windows-check.sh sets it).
set -euo pipefail
app="$1"
picture="$2"
wine=/usr/lib/wine/wine64
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

title="Cabvault for VT-60CX"
(cd "$work" && CABVAULT_SIMULATED_PEDAL=1 CABVAULT_TRACE=traffic.txt exec "$wine" "$app") > "$work/app.log" 2>&1 &
pid=$!
window="$(timeout 120 xdotool search --sync --onlyvisible --name "^$title" | head -n 1)" \
  || { echo "No window \"$title\" appeared."; cat "$work/app.log"; exit 1; }
echo "window $window: $(xdotool getwindowname "$window")"

# The slot table's reply carries the factory slots' names ("Factory Cab" in hex).
for _ in $(seq 300); do
  grep -q "46 61 63 74 6F 72 79 20 43 61 62" "$work/traffic.txt" 2>/dev/null && break
  sleep 0.1
done
grep -q "46 61 63 74 6F 72 79 20 43 61 62" "$work/traffic.txt" \
  || { echo "The application did not read the simulated pedal's slot table."; exit 1; }
sleep 1

# Slot 051, the first user slot, holds an IR: a click selects the first row, 50 times Down selects
# slot 051, and F2 opens its name's editor with the name selected.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) 208 click 1
xdotool key --delay 10 --repeat 50 Down
xdotool key F2
sleep 0.5
xdotool type --delay 20 "Wine Rename"
xdotool key Return
# "Wine Rename" in hex, in the pedal's rename command.
for _ in $(seq 100); do
  grep -q "57 69 6E 65 20 52 65 6E 61 6D 65" "$work/traffic.txt" && break
  sleep 0.1
done
grep -q "57 69 6E 65 20 52 65 6E 61 6D 65" "$work/traffic.txt" \
  || { echo "The rename typed into the window did not reach the simulated pedal."; exit 1; }
echo "The rename typed into the window reached the simulated pedal."
sleep 1
import -window "$window" "$picture"
echo "picture of the window: $picture"

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+F4
closed=$(date +%s%N)
while kill -0 "$pid" 2> /dev/null; do
  if [ $(($(date +%s%N) - closed)) -gt 3000000000 ]; then
    echo "The application was still running 3 s after its window was closed."
    kill "$pid"
    exit 1
  fi
  sleep 0.05
done
echo "ended $((($(date +%s%N) - closed) / 1000000)) ms after Alt+F4"
wait "$pid" || { echo "The application ended with status $?."; cat "$work/app.log"; exit 1; }
