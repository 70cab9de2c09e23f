#!/usr/bin/env bash
# Runs every test of the build in the current folder: most in parallel, then,
# one at a time, those that measure time, frame counts or the X pointer and so
# must not share the machine with other tests. Ends with one line counting both.
set -uo pipefail
timed='^(XvfbWindows?|XvfbExtraDemo|UiDemo|ImageWindowOnDisplay|SoundOutput|HiscoresTest|HttpTest|HttpIdle|HttpArguments|Present|Display)\.'
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --output-on-failure -j "$(nproc)" -E "$timed" | tee -a "$log" || status=1
ctest --output-on-failure -R "$timed" | tee -a "$log" || status=1
total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | awk '{s+=$1} END {print s+0}')
failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log" | awk '{s+=$1} END {print s+0}')
echo "ctest: $((total - failed)) passed, $failed failed"
[ "$total" -gt 0 ] || status=1
exit $status
