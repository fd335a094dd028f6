#!/usr/bin/env bash
# Installs what is missing, builds, and starts Cabvault with the simulated pedal attached.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
app="${CABVAULT_BUILD_DIR:-build}/Cabvault_artefacts/${CABVAULT_BUILD_TYPE:-Release}/Cabvault for VT-60CX+"
export CABVAULT_SIMULATED_PEDAL=1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under Xvfb (nothing will be visible)."
  exec xvfb-run -a "$app"
fi
exec "$app"
