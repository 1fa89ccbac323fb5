#!/usr/bin/env bash
# Regenerates the shipped skins, builds, and renders the main screen of each skin into
# docs/screenshots/<skin>.png (and doubled <skin>@2x.png, <skin>-disconnected@2x.png), under Xvfb when no display is set.
set -euo pipefail
cd "$(dirname "$0")/.."

python3 scripts/make_skins.py
cmake --preset default >/dev/null
cmake --build --preset default

mkdir -p docs/screenshots
run=(build/bin/zandrel-tests --gtest_filter='Skins/ShippedSkin.RendersItsMainScreen*')
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a "${run[@]}")
fi
ZANDREL_SCREENSHOT_DIR="$PWD/docs/screenshots" "${run[@]}"
ls -1 docs/screenshots
