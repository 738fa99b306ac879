#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the optimised build, the
# AddressSanitizer/UndefinedBehaviorSanitizer build (with bounded fuzz runs) and the
# ThreadSanitizer build of the threaded tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
for preset in release asan tsan; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
