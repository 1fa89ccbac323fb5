#!/usr/bin/env bash
# Runs one browser test (tests/web/NAME.test.js) for CTest; exit code 77 marks it skipped
# where Node.js, the test driver or chromium is missing (the test itself checks chromium).
set -u
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v node >/dev/null 2>&1; then
  echo "SKIPPED: Node.js is not installed"
  exit 77
fi
if [ ! -d "$here/node_modules/playwright-core" ]; then
  echo "SKIPPED: playwright-core is not installed (bash scripts/browser-test-deps.sh)"
  exit 77
fi
exec node "$here/$1.test.js"
