#!/usr/bin/env bash
# Runs the window demo on a virtual X screen of 1280 x 1024 and has it save the screen
# and check its colours. Skips (exit 77) when xvfb-run is not installed.
set -euo pipefail
demo=$1
out=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing (./dev installs the xvfb package): the screenshot test is skipped"
  exit 77
fi
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/c" "$sandbox/config/korbo" "$sandbox/home"
export KORBO_DRIVE_C="$sandbox/c" XDG_CONFIG_HOME="$sandbox/config" HOME="$sandbox/home"
export KORBO_PRINT_DIR="$sandbox" XDG_RUNTIME_DIR="$sandbox"
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x1024x24" "$demo" --screenshot "$out"
