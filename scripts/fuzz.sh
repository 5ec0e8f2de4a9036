#!/usr/bin/env bash
# Builds the fuzz targets with clang 16 and the address and undefined-
# behaviour sanitizers in build-fuzz, then runs each for
# VELORIN_FUZZ_SECONDS (20) seconds on its seeds and kept regression inputs,
# several at once. Fails on any crash, leak, time-out or sanitizer report;
# the failing input is left in build-fuzz/artifacts/ and belongs, once
# fixed, in tests/fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS="$(nproc)"
SECONDS_EACH="${VELORIN_FUZZ_SECONDS:-20}"
PARALLEL=$(( JOBS / 2 > 2 ? JOBS / 2 : 2 ))  # targets at once
OUT=build-fuzz

cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VELORIN_FUZZ_CMAKE_ARGS:-} \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
  -DVELORIN_BUILD_FUZZ=ON -DVELORIN_BUILD_TESTS=OFF -DVELORIN_BUILD_BENCH=OFF -DVELORIN_BUILD_APP=OFF
cmake --build "$OUT" -j "$JOBS" --target fuzz_all

mkdir -p "$OUT/artifacts" "$OUT/logs"
run_target() {
  local name="$1" program="$2" dict="$3"; shift 3
  local corpus="$OUT/corpus/$name" dirs=() options=()
  mkdir -p "$corpus"
  for d in "$@"; do [ -d "$d" ] && dirs+=("$d"); done
  [ "$dict" != "-" ] && options+=("-dict=$dict")
  ASAN_OPTIONS="detect_leaks=1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$program" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$OUT/artifacts/$name-" "${options[@]}" "$corpus" "${dirs[@]}" \
      > "$OUT/logs/$name.log" 2>&1
}

names=()
pids=()
while read -r name program dict seeds regressions; do
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do wait -n || true; done
  run_target "$name" "$program" "$dict" "$seeds" "$regressions" &
  names+=("$name")
  pids+=("$!")
done < "$OUT/fuzz-targets.txt"

failed=()
for i in "${!names[@]}"; do
  name="${names[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$OUT/logs/$name.log")"
    echo "fuzz: $name passed, ${runs:-?} runs"
  else
    failed+=("$name")
    echo "fuzz: $name FAILED; log $OUT/logs/$name.log:"
    tail -n 60 "$OUT/logs/$name.log"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
