#!/usr/bin/env bash
# Runs a Korbo screen-grab program on a small chart on a virtual X screen of 1280 x 1024: it
# saves the screen and checks it. Skips (exit 77) when xvfb-run is not installed.
set -euo pipefail
program=$1
chart=$2
out=$3
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing (./dev installs the xvfb package): the start-up screenshot test is skipped"
  exit 77
fi
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/c" "$sandbox/config/korbo" "$sandbox/home"
export KORBO_DRIVE_C="$sandbox/c" XDG_CONFIG_HOME="$sandbox/config" HOME="$sandbox/home"
export KORBO_PRINT_DIR="$sandbox" XDG_RUNTIME_DIR="$sandbox"
export QT_QPA_PLATFORM=xcb
cp "$chart" "$sandbox/c/plan.kq4"
shift 3
xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$sandbox/c/plan.kq4" "$out" "$@"
