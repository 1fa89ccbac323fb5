#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, each in a process of its own and as
# many at once as the machine has cores (each on a virtual display of its own when no display
# is set); then the same tests under the sanitizers and the fuzz targets' short runs
# (scripts/test-sanitizers.sh; ZANDREL_SANITIZERS=0 leaves them out of a quick local run).
#   ZANDREL_TEST_JOBS   tests run at once (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
python3 scripts/check-layers.py
bash scripts/build.sh
bash scripts/browser-test-deps.sh
ctest --preset default -j "${ZANDREL_TEST_JOBS:-$(nproc)}"

if [ "${ZANDREL_SANITIZERS:-1}" != 0 ]; then
  bash scripts/test-sanitizers.sh
fi
