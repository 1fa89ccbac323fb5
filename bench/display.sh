# Sourced by the benchmark scripts: a scratch folder removed at exit, the processes started
# into `pids` stopped at exit, and a virtual display of the benchmark's own, so that nothing
# else draws on it (`bench_screen`, set before sourcing, is its size; 800x600x24 unless set).
scratch="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$scratch"; }
trap cleanup EXIT

exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 "${bench_screen:-800x600x24}" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$scratch/display")"
