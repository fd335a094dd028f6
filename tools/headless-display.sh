#!/usr/bin/env bash
# Runs a command on a virtual X display (Xvfb), as the GUI tests and benchmarks need.
#   tools/headless-display.sh command [arguments...]
# -noreset: by default the server resets when its last client leaves, which forgets the atoms a
# test announced and refuses connections made during the reset; parallel tests come and go.
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"
