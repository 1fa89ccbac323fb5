#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang's libFuzzer with AddressSanitizer and UBSan, in the
# sanitizer build folder build-asan/) and runs them.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   each target for SECONDS (default 60), one at a time;
#                                           new inputs go to build-asan/fuzz/corpus/TARGET
#   scripts/fuzz.sh --smoke [SECONDS]       every target for SECONDS (default 20) from its
#                                           committed corpus only, all at once; fails when any
#                                           target finds a fault
#   scripts/fuzz.sh --merge [TARGET...]     minimises the committed corpus fuzz/corpus/TARGET
#                                           together with the inputs found by earlier runs,
#                                           keeps those under 8 KiB, and writes the seeds again
#   scripts/fuzz.sh --coverage [TARGET...]  line coverage of each target's sources
#                                           (fuzz/coverage-files.txt) from its corpora, built
#                                           with clang's coverage in build-fuzz-cov/
# A target's seeds are fuzz/corpus/TARGET/, its dictionary fuzz/TARGET.dict, options of its own
# fuzz/TARGET.args (one a line). Inputs that make a target fail go to build-asan/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

args=("$@")
mode=run
case "${1:-}" in
  --smoke) mode=smoke; shift; seconds="${1:-20}"; [ $# -gt 0 ] && shift ;;
  --merge) mode=merge; shift ;;
  --coverage) mode=coverage; shift ;;
  *) seconds="${1:-60}"; [ $# -gt 0 ] && shift ;;
esac

bash scripts/install-deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan --target zandrel-fuzz
if [ "$mode" = coverage ]; then
  cmake -S . -B build-fuzz-cov -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZANDREL_FUZZ=ON -DZANDREL_COVERAGE=ON -DZANDREL_TESTS=OFF -DZANDREL_BENCH=OFF >/dev/null
  cmake --build build-fuzz-cov --target zandrel-fuzz
fi

bin=build-asan/bin
work=build-asan/fuzz
mkdir -p "$work/corpus" "$work/artifacts" "$work/logs"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/Fuzz*.cpp; do
    name="$(basename "$f" .cpp)"
    name="${name#Fuzz}"
    targets+=("fuzz-$(echo "$name" | sed -E 's/([a-z0-9])([A-Z])/\1-\2/g' | tr 'A-Z' 'a-z')")
  done
fi

# Desktop libraries keep some memory until the process ends; only the program's leaks count.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"

# The options of one target: its dictionary, where findings go, the bounds of one input. An input
# is a hang only after a minute: on a loaded machine a quick one may wait that long for a core.
options() {
  local target="$1"
  local opts=(-max_len=65536 -rss_limit_mb=2048 -timeout=60 -artifact_prefix="$work/artifacts/$target-")
  [ -f "fuzz/$target.dict" ] && opts+=(-dict="fuzz/$target.dict")
  # Options of the target's own, one a line.
  [ -f "fuzz/$target.args" ] && mapfile -t -O "${#opts[@]}" opts < <(grep -v '^#' "fuzz/$target.args")
  printf '%s\n' "${opts[@]}"
}

run_one() { # TARGET SECONDS CORPUS...
  local target="$1" secs="$2"
  shift 2
  mapfile -t opts < <(options "$target")
  "$bin/$target" "${opts[@]}" -max_total_time="$secs" -print_final_stats=1 "$@"
}

# The document's target drives the real client code, which needs a display.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 640x480x24" bash "$0" "${args[@]}"
fi

case "$mode" in
  run)
    for target in "${targets[@]}"; do
      mkdir -p "$work/corpus/$target" "fuzz/corpus/$target"
      echo "== $target for $seconds s"
      run_one "$target" "$seconds" "$work/corpus/$target" "fuzz/corpus/$target"
    done
    ;;
  smoke)
    # New inputs of a smoke run go to a scratch folder, so the committed corpus stays as it is.
    # Every target runs at once: with more targets than cores they share them, and the run
    # still takes SECONDS.
    jobs="${#targets[@]}"
    export bin work
    export -f options run_one
    status=0
    printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c '
      target="{}"
      scratch="$(mktemp -d)"
      trap "rm -rf \"$scratch\"" EXIT
      mkdir -p "fuzz/corpus/$target"
      if run_one "$target" '"$seconds"' "$scratch" "fuzz/corpus/$target" >"$work/logs/$target.log" 2>&1; then
        echo "fuzz $target: $(grep -o "Done [0-9]* runs in [0-9]* second(s)" "$work/logs/$target.log" | tail -n 1)"
      else
        echo "fuzz $target FAILED (log: $work/logs/$target.log)" >&2
        tail -n 40 "$work/logs/$target.log" >&2
        exit 1
      fi' || status=1
    exit $status
    ;;
  coverage)
    # Every input of the committed corpus and of earlier runs once, then the report.
    for target in "${targets[@]}"; do
      files="$(sed -n "s/^$target: //p" fuzz/coverage-files.txt)"
      [ -n "$files" ] || { echo "== $target: no sources listed in fuzz/coverage-files.txt"; continue; }
      profiles="$(mktemp -d)"
      mkdir -p "$work/corpus/$target" "fuzz/corpus/$target"
      mapfile -t opts < <(options "$target")
      LLVM_PROFILE_FILE="$profiles/%p.profraw" build-fuzz-cov/bin/"$target" "${opts[@]}" -runs=0 \
        "fuzz/corpus/$target" "$work/corpus/$target" >"$work/logs/$target-coverage.log" 2>&1 || true
      llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
      echo "== $target"
      # shellcheck disable=SC2086
      llvm-cov report build-fuzz-cov/bin/"$target" -instr-profile="$profiles/all.profdata" $files |
        awk '/^[A-Za-z]/ && !/^Filename/ { printf "  %-28s lines %6s, missed %6s: %s\n", $1, $8, $9, $10 }'
      rm -rf "$profiles"
    done
    ;;
  merge)
    for target in "${targets[@]}"; do
      mkdir -p "$work/corpus/$target" "fuzz/corpus/$target"
      merged="$(mktemp -d)"
      mapfile -t opts < <(options "$target")
      "$bin/$target" "${opts[@]}" -merge=1 "$merged" "fuzz/corpus/$target" "$work/corpus/$target"
      rm -rf "fuzz/corpus/$target"
      mv "$merged" "fuzz/corpus/$target"
      chmod 755 "fuzz/corpus/$target"
      # Large inputs add little that small ones and the seeds do not reach, and weigh on the
      # repository and on every short run.
      find "fuzz/corpus/$target" -type f -size +8k -delete
    done
    python3 fuzz/make_seeds.py
    for target in "${targets[@]}"; do
      echo "== $target: $(ls "fuzz/corpus/$target" | wc -l) inputs, $(du -sk "fuzz/corpus/$target" | cut -f1) KiB"
    done
    ;;
esac
