#!/usr/bin/env bash
# The whole suite again, built with AddressSanitizer and UBSan (clang, folder build-asan/), so
# that a use-after-free or undefined behaviour fails; then every fuzz target for a short run
# from its committed corpus. The test command runs it after the plain suite.
#   ZANDREL_FUZZ_SECONDS   seconds per fuzz target (default 20)
#   ZANDREL_TEST_JOBS      tests run at once (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j "${ZANDREL_TEST_JOBS:-$(nproc)}"
bash scripts/fuzz.sh --smoke "${ZANDREL_FUZZ_SECONDS:-20}"
