#!/usr/bin/env bash
# Builds the application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORIN_BUILD_TESTS=OFF -DVELORIN_BUILD_BENCH=OFF
cmake --build build -j "$(nproc)" --target velorin
exec ./build/app/shell/velorin "$@"
