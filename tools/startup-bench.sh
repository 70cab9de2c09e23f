#!/usr/bin/env bash
# Time from process start to the start function's first frame event, under
# Xvfb with software GL: the median of 10 runs of the test start function.
# Usage: tools/startup-bench.sh [build folder] (default build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
demo="$dir/tests/entry_demo"
[ -x "$demo" ] || { echo "no $demo: build the target entry_demo first" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$dir"
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_DIRS="$tmp/system"
unset STAGECRAFT_HEADLESS

"$demo" >/dev/null 2>&1 || true  # warm the file cache once; not counted
times=()
for run in 1 2 3 4 5 6 7 8 9 10; do
  line=$(ZV_STARTUP_T0=$(date +%s%N) "$demo" 2>/dev/null | grep '^first-frame-ms:' || true)
  [ -n "$line" ] || { echo "run $run: no first frame" >&2; exit 1; }
  times+=("${line#first-frame-ms: }")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(printf '%s\n' "$sorted" | awk '{ v[NR] = $1 } END { printf "%.1f", (v[5] + v[6]) / 2 }')
echo "start-up to first frame (ms), 10 runs: $(echo $sorted | tr '\n' ' ')"
echo "median: $median ms (target: at most 150 ms)"
