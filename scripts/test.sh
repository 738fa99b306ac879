#!/usr/bin/env bash
# Installs what is missing, checks the sources' format, then builds and runs every test: the
# optimised build (the screen tests once more in the users' time zone), the
# AddressSanitizer/UndefinedBehaviorSanitizer build (with bounded fuzz runs) and the
# ThreadSanitizer build of the threaded tests.
#
# The three configurations are configured at once; each is then built with every core, and
# the tests run after all builds: beside a compiler the tests only slow it down and it them.
# The three test runs go side by side, each with twice as many jobs as there are processors:
# most tests spend their time waiting on sockets, timers and time-outs, and all of them at once
# keep about three processors busy.
#
# The builds use as many jobs as this command has processors; CMAKE_BUILD_PARALLEL_LEVEL and
# CTEST_PARALLEL_LEVEL set other counts.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# First, as it takes a second: a source out of format fails the command before the builds do.
echo "=== format (at ${SECONDS} s) ==="
scripts/check-format.sh

export QT_QPA_PLATFORM=offscreen
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$((2 * $(nproc)))}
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

# Each run's report and outcome go to files, shown whole once all runs have ended.
run_tests() {
  local outcome=passed
  ctest --preset "$1" >"$reports/$1" 2>&1 || outcome=FAILED
  echo "$1: $outcome (done by ${SECONDS} s)" >"$reports/$1.outcome"
}

echo "=== tests ${presets[*]}, side by side (at ${SECONDS} s) ==="
pids=()
for preset in "${presets[@]}"; do
  run_tests "$preset" &
  pids+=($!)
done
wait "${pids[@]}"

status=0
for preset in "${presets[@]}"; do
  echo "=== tests $preset ==="
  cat "$reports/$preset"
  grep -q ": passed " "$reports/$preset.outcome" || status=1
done

# The gtest cases that failed, each after the test program that ran it, from the output that
# CTest shows of a failed test: "ui_main_tests: MainWindowTest.OpensTheLogin".
failed_cases() {
  awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { test = $4 }
       /^\[  FAILED  \] [^ ]*\./ { sub(/,$/, "", $4); print "  " test ": " $4 }' "$1" | sort -u
}

# The reports are long; the outcome and any failed test are repeated where a reader looks first.
echo "=== summary ==="
for preset in "${presets[@]}"; do
  cat "$reports/$preset.outcome"
  sed -n '/The following tests FAILED/,$p' "$reports/$preset"
  failed_cases "$reports/$preset"
done
exit $status
