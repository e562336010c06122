#!/usr/bin/env bash
# Runs a test program under valgrind's memcheck: a memory error fails the test, as a failing case does.
# valgrind 3.19 now and then stops on an assertion of its own while reading a library's debugging
# information; that says nothing about the program, so such a run is made once more.
set -uo pipefail
valgrind=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for attempt in 1 2; do
  "$valgrind" --error-exitcode=99 --quiet --leak-check=no --num-callers=30 "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  grep -q '^valgrind: .*Assertion' "$log" || exit "$status"
  echo "valgrind itself failed (attempt $attempt)"
done
exit 1
