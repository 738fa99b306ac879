#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the optimised build, the
# AddressSanitizer/UndefinedBehaviorSanitizer build (with bounded fuzz runs) and the
# ThreadSanitizer build of the threaded tests.
#
# Every configuration is built first and its tests run after: beside a compiler the tests
# only slow it down and it them, and the three test runs one after another take less time
# than all at once.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT

presets=(asan release tsan)
for preset in "${presets[@]}"; do
  echo "=== build $preset (at ${SECONDS} s) ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

status=0
summary=()
for preset in "${presets[@]}"; do
  echo "=== tests $preset (at ${SECONDS} s) ==="
  outcome=passed
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$reports/$preset" || { outcome=FAILED; status=1; }
  summary+=("$preset: $outcome (done by ${SECONDS} s)")
done

# The reports are long; the outcome and any failed test are repeated where a reader looks first.
echo "=== summary ==="
for i in "${!presets[@]}"; do
  echo "${summary[$i]}"
  sed -n '/The following tests FAILED/,$p' "$reports/${presets[$i]}"
done
exit $status
