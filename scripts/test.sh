#!/usr/bin/env bash
# Installs what is missing, checks the sources' format, then builds and runs every test: the
# optimised build (the screen tests once more in the users' time zone), the
# AddressSanitizer/UndefinedBehaviorSanitizer build (with bounded fuzz runs) and the
# ThreadSanitizer build of the threaded tests.
#
# The three configurations are configured at once; each is then built with every core, and
# the tests run after all builds: beside a compiler the tests only slow it down and it them,
# and the three test runs one after another take less time than all at once.
#
# The builds and the test runs use as many jobs as this command has processors;
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set other counts.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# First, as it takes a second: a source out of format fails the command before the builds do.
echo "=== format (at ${SECONDS} s) ==="
scripts/check-format.sh

export QT_QPA_PLATFORM=offscreen
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT

presets=(asan release tsan)
echo "=== configure ${presets[*]} (at ${SECONDS} s) ==="
pids=()
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >"$reports/configure-$preset" 2>&1 &
  pids+=($!)
done
for i in "${!presets[@]}"; do
  wait "${pids[$i]}" || { cat "$reports/configure-${presets[$i]}"; exit 1; }
done

for preset in "${presets[@]}"; do
  echo "=== build $preset (at ${SECONDS} s) ==="
  cmake --build --preset "$preset"
done

status=0
summary=()
for preset in "${presets[@]}"; do
  echo "=== tests $preset (at ${SECONDS} s) ==="
  outcome=passed
  ctest --preset "$preset" 2>&1 | tee "$reports/$preset" || { outcome=FAILED; status=1; }
  summary+=("$preset: $outcome (done by ${SECONDS} s)")
done

# The gtest cases that failed, each after the test program that ran it, from the output that
# CTest shows of a failed test: "ui_main_tests: MainWindowTest.OpensTheLogin".
failed_cases() {
  awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { test = $4 }
       /^\[  FAILED  \] [^ ]*\./ { sub(/,$/, "", $4); print "  " test ": " $4 }' "$1" | sort -u
}

# The reports are long; the outcome and any failed test are repeated where a reader looks first.
echo "=== summary ==="
for i in "${!presets[@]}"; do
  echo "${summary[$i]}"
  sed -n '/The following tests FAILED/,$p' "$reports/${presets[$i]}"
  failed_cases "$reports/${presets[$i]}"
done
exit $status
