#!/usr/bin/env bash
# Sets up, builds and runs every test; under Xvfb when no display is present.
# With --sanitize the build uses AddressSanitizer and UBSan.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install-deps.sh"
dir=$(bash "$top/tools/build.sh" "$@" | tail -n 1)

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# Leaks of system libraries (not of the program) that the checker reports.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/lsan.supp}
cd "$dir"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$top/tools/run-tests.sh"
fi
exec bash "$top/tools/run-tests.sh"
