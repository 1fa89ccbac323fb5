#!/usr/bin/env bash
# Takes a screenshot of the main window on a virtual display and writes docs/screenshots/main.png.
#   scripts/screenshot.sh [--server HOST --port N]   (extra options go to the program)
# Builds first when the program is missing. Settings of a throw-away folder are used, so the
# user's own settings are neither read nor written.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x build/bin/zandrel ]; then
  bash scripts/build.sh
fi
out="docs/screenshots/main.png"
mkdir -p "$(dirname "$out")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/config" "$scratch/runtime"
XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
  timeout 60 xvfb-run -a -s "-screen 0 800x600x24" \
  build/bin/zandrel --screenshot "$out" --screenshot-delay "${SCREENSHOT_DELAY_MS:-1500}" "$@"
echo "wrote $out"
