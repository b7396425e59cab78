#!/usr/bin/env bash
# Runs korbo_import_shot on an expanded-layout data file on a virtual X screen of
# 1280 x 1024: it imports the file from the command line, saves the screen and checks it.
# Skips (exit 77) when xvfb-run is not installed.
set -euo pipefail
program=$1
out=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing (./dev installs the xvfb package): the import screenshot test is skipped"
  exit 77
fi
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/c" "$sandbox/config/korbo" "$sandbox/home"
export KORBO_DRIVE_C="$sandbox/c" XDG_CONFIG_HOME="$sandbox/config" HOME="$sandbox/home"
export KORBO_PRINT_DIR="$sandbox" XDG_RUNTIME_DIR="$sandbox"
export QT_QPA_PLATFORM=xcb
{
  printf 'Harbour Bridge Works\r\nImport\r\n\r\n1/2/2024\r\n12/31/2024\r\n'
  for n in $(seq 1 300); do
    printf 'Task %d,Phase %d,Crew,,Notes,\r\n2\r\n1/%d/2024,Start,1,1,2,1,0,0,9,0\r\n2/%d/2024,End,2,1,0,0,0,0,17,0\r\n' \
      "$n" "$n" $((n % 28 + 1)) $((n % 28 + 1))
  done
} > "$sandbox/c/plan.csv"
xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$sandbox/c/plan.csv" /expanded "$out"
