#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (under Xvfb when there is no display);
# then the same tests under the sanitizers and the fuzz targets' short runs
# (scripts/test-sanitizers.sh; ZANDREL_SANITIZERS=0 leaves them out of a quick local run).
set -euo pipefail
cd "$(dirname "$0")/.."
python3 scripts/check-layers.py
bash scripts/build.sh
bash scripts/browser-test-deps.sh
run=(ctest --preset default)
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1024x768x24" "${run[@]}")
fi
"${run[@]}"

if [ "${ZANDREL_SANITIZERS:-1}" != 0 ]; then
  bash scripts/test-sanitizers.sh
fi
