#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the optimised build, the
# AddressSanitizer/UndefinedBehaviorSanitizer build (with bounded fuzz runs) and the
# ThreadSanitizer build of the threaded tests.
#
# Every configuration is built first and then all tests run at once: the tests spend most of
# their time waiting on loopback replies, so they share the cores well with each other, but
# beside a compiler they only slow it down. Their reports are printed in order at the end.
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

echo "=== tests (at ${SECONDS} s) ==="
runs=()
for preset in "${presets[@]}"; do
  ctest --preset "$preset" -j "$jobs" >"$reports/$preset" 2>&1 &
  runs+=($!)
done

status=0
summary=()
for i in "${!presets[@]}"; do
  outcome=passed
  wait "${runs[$i]}" || { outcome=FAILED; status=1; }
  echo "=== tests ${presets[$i]}: $outcome ==="
  cat "$reports/${presets[$i]}"
  summary+=("${presets[$i]}: $outcome (done by ${SECONDS} s)")
done

# The reports are long; the outcome and any failed test are repeated where a reader looks first.
echo "=== summary ==="
for i in "${!presets[@]}"; do
  echo "${summary[$i]}"
  sed -n '/The following tests FAILED/,$p' "$reports/${presets[$i]}"
done
exit $status
