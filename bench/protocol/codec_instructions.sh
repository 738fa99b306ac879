#!/bin/sh
# Instructions per iteration of each codec benchmark and each one's multiple of the copy of its
# bytes, counted by callgrind: on a shared machine a count is steady where a time is not, and
# virtual machines often offer no hardware counters.
#   bench/protocol/codec_instructions.sh [codec_bench program] [iterations]
set -eu

bench=${1:-build/release/bench/protocol/codec_bench}
iterations=${2:-20000}

# Instructions per iteration inside the benchmark function $1: its loop and the set-up before
# it, which the iterations make negligible.
per_iteration() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect="*::$1(*" \
        "$bench" --iterations="$iterations" --benchmark_filter="^$1/" 2>&1 >/dev/null |
        awk -v n="$iterations" '/Collected :/ { printf "%.0f", $NF / n }'
}

ratio() {
    work=$(per_iteration "$1")
    floor=$(per_iteration "$2")
    awk -v work="$work" -v floor="$floor" -v name="$1" -v floor_name="$2" 'BEGIN {
        printf "%-24s %6d instructions, %5.1fx the %d of %s\n", name, work, work / floor, floor, floor_name }'
}

ratio BM_SaveThenLoadWaybill BM_CopyWaybillBytes
ratio BM_ResultBuildThenRead BM_CopyResultBytes
