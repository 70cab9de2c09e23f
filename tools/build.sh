#!/usr/bin/env bash
# Configures and builds the project into build/ (or build-sanitize/ with --sanitize).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build"
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  dir="$top/build-sanitize"
  flags+=(-DZV_SANITIZE=ON -DZV_BENCH=OFF)
fi
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"
