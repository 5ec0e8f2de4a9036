#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
# Then builds everything, the application included, with ThreadSanitizer and
# runs the concurrency tests (label "tsan"), runs every test once more with
# the address, leak and undefined-behaviour sanitizers, and runs the fuzz
# targets for a bounded time (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

JOBS="$(nproc)"
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS" --timeout 600

# The sanitizer trees hold the application too (offscreen); what the
# sanitizers must be told about Qt and the system libraries, which are not
# built with them, is in tests/sanitizers/. --no-tests=error: a step that
# finds nothing to run is red, not green.
SUPPRESSIONS="$PWD/tests/sanitizers"

if [ "${VELORIN_SKIP_TSAN:-0}" != "1" ]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELORIN_SANITIZE_THREAD=ON -DVELORIN_BUILD_BENCH=OFF
  cmake --build build-tsan -j "$JOBS"
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$SUPPRESSIONS/tsan.supp" \
    ctest --test-dir build-tsan --output-on-failure -j "$JOBS" -L tsan --timeout 900 --no-tests=error
fi

if [ "${VELORIN_SKIP_ASAN:-0}" != "1" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELORIN_SANITIZE_ADDRESS=ON -DVELORIN_BUILD_BENCH=OFF
  cmake --build build-asan -j "$JOBS"
  ASAN_OPTIONS="detect_leaks=1" LSAN_OPTIONS="suppressions=$SUPPRESSIONS/lsan.supp print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1" \
    ctest --test-dir build-asan --output-on-failure -j "$JOBS" --timeout 900 --no-tests=error
fi

if [ "${VELORIN_SKIP_FUZZ:-0}" != "1" ]; then
  bash scripts/fuzz.sh
fi
