#!/usr/bin/env bash
# Builds and runs the benchmarks; extra arguments go to Google Benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# The views' benchmarks need a display: a virtual one when none is set.
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1024x768x24" build/bin/zandrel-bench "$@"
else
  build/bin/zandrel-bench "$@"
fi
