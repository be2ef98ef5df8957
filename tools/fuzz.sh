#!/usr/bin/env bash
# Builds the fuzz programs with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs both at once for a bounded time, starting from the committed seeds.
# Any crash, sanitizer report, leak or input slower than 5 s fails the run; the input that did it
# is kept in build-fuzz/findings/. ZELTO_FUZZ_SECONDS sets the time per program (default 60).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"
seconds=${ZELTO_FUZZ_SECONDS:-60}

cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/findings"

pids=()
for target in SavedState:state ValueText:text; do
  program=${target%%:*}
  seeds=${target##*:}
  corpus="$build/corpus/$seeds"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  "$build/zelto_fuzz_$program" "$corpus" "$root/tests/fuzz/corpus/$seeds" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$program-" >"$build/$program.log" 2>&1 &
  pids+=("$!:$program")
done

failed=0
for entry in "${pids[@]}"; do
  if wait "${entry%%:*}"; then
    echo "fuzz ${entry#*:}: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$build/${entry#*:}.log" | tail -1), no findings"
  else
    failed=1
    echo "fuzz ${entry#*:}: FAILED, see $build/${entry#*:}.log" >&2
    grep -E 'ERROR|SUMMARY|check failed|runtime error' "$build/${entry#*:}.log" | head -20 >&2 || true
  fi
done
exit "$failed"
