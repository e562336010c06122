#!/bin/sh
# F2 on 1,000,000, 5,000,000 and 20,000,000 characters of the book, each in a process of its
# own: the window's longest pause, the time until the results are shown, and the peak memory.
# Usage: bench/app/large-conversion.sh [build folder] [sizes...]
set -e
build=${1:-build}
[ $# -gt 0 ] && shift
for characters in ${@:-1000000 5000000 20000000}; do
    "$build/bench_large_conversion" "$characters"
done
