#!/usr/bin/env bash
# Runs every test of the build in the current folder, in parallel; the tests
# that measure time, frames or the X pointer carry RUN_SERIAL where they are
# declared (ZV_RUN_ALONE in their folder's extra.cmake), so ctest runs them
# with nothing beside them. Ends with one closing count.
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --output-on-failure -j "$(nproc)" | tee "$log" || status=1
total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | awk '{s+=$1} END {print s+0}')
failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log" | awk '{s+=$1} END {print s+0}')
echo "ctest: $((total - failed)) passed, $failed failed"
[ "$total" -gt 0 ] || status=1
exit $status
