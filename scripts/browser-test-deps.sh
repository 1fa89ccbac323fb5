#!/usr/bin/env bash
# Installs the browser tests' driver (npm playwright-core, pinned by tests/web/package-lock.json)
# into tests/web/node_modules when it is missing or the lock file changed. It downloads no
# browser: the tests use Debian's chromium. Without npm it does nothing (the tests then skip).
set -euo pipefail
cd "$(dirname "$0")/../tests/web"
command -v npm >/dev/null 2>&1 || { echo "npm is missing: the browser tests will be skipped"; exit 0; }
stamp=node_modules/.package-lock.json
if [ ! -f "$stamp" ] || [ package-lock.json -nt "$stamp" ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
