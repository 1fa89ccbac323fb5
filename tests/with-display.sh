#!/usr/bin/env bash
# Runs one test process (every CTest entry goes through here). Without a display, or with
# ZANDREL_TEST_OWN_DISPLAY=1, the process gets a virtual display of its own (Xvfb, screen
# ZANDREL_TEST_SCREEN, 1024x768x24 unless told otherwise), so that tests running side by side
# never share a pointer, a keyboard focus or a screen; otherwise it runs on the display it finds.
# Listing the tests needs no display at all.
set -uo pipefail
for arg in "$@"; do
  if [ "$arg" = --gtest_list_tests ]; then exec "$@"; fi
done
if [ -n "${DISPLAY:-}" ] && [ "${ZANDREL_TEST_OWN_DISPLAY:-0}" != 1 ]; then
  exec "$@"
fi
fd_file=$(mktemp "${TMPDIR:-/tmp}/zandrel-display-XXXXXX")
# -displayfd: the server picks a free display itself and writes its number, so that parallel
# starts never race for one. -terminate: it ends once the test's connection closes, even when
# this script is killed first.
Xvfb -displayfd 3 -screen 0 "${ZANDREL_TEST_SCREEN:-1024x768x24}" -nolisten tcp -terminate \
  3>"$fd_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$fd_file"' EXIT
for _ in $(seq 1 500); do
  if [ -s "$fd_file" ] && grep -q $'\n' "$fd_file"; then break; fi
  if ! kill -0 "$xvfb" 2>/dev/null; then echo "Xvfb did not start" >&2; exit 2; fi
  sleep 0.01
done
display=$(tr -d '[:space:]' < "$fd_file")
if [ -z "$display" ]; then echo "Xvfb gave no display" >&2; exit 2; fi
DISPLAY=":$display" "$@"
rc=$?
exit $rc
