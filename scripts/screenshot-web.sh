#!/usr/bin/env bash
# Takes the README's picture of the web remote: the browser test of the transport row takes it
# on a phone's screen (390 x 844 CSS pixels, device pixel ratio 3) while the simulated player
# plays, and writes docs/screenshots/web-phone.png. Builds first; needs chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/browser-test-deps.sh
mkdir -p docs/screenshots
ZANDREL_BIN_DIR="$PWD/build/bin" ZANDREL_SCREENSHOT_DIR="$PWD/docs/screenshots" \
  bash tests/web/run-test.sh transport
echo "wrote docs/screenshots/web-phone.png"
