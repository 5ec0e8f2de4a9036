#!/usr/bin/env bash
# Builds the application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORIN_BUILD_TESTS=OFF -DVELORIN_BUILD_BENCH=OFF
if [ ! -f app/shell/main.cpp ]; then
  # The window (editor, inspector, mixer, shell) is not built yet: build the
  # core package and services so the command at least proves the tree builds.
  cmake --build build -j "$(nproc)"
  echo "Velorin: the application window is not part of this version yet." >&2
  echo "This command will start it (./build/app/shell/velorin) once it exists." >&2
  exit 0
fi
cmake --build build -j "$(nproc)" --target velorin
exec ./build/app/shell/velorin "$@"
