#!/usr/bin/env bash
# Time from process start to the first frame, under Xvfb with software GL:
# the median of 10 runs. "engine" (the default) times the engine's test start
# function to its first frame event; "game" times the game, started through
# its own Main in the build folder, to the first drawn frame of its first
# screen.
# Usage: tools/startup-bench.sh [build folder] [engine|game] (default build/, engine).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "${1:-$top/build}" && pwd)
what=${2:-engine}
case "$what" in
  engine) program=("$dir/tests/entry_demo"); target=150 ;;
  game) program=("$dir/tests/game_e2e" --scenario startup_time); target=300 ;;
  *) echo "usage: $0 [build folder] [engine|game]" >&2; exit 2 ;;
esac
[ -x "${program[0]}" ] || { echo "no ${program[0]}: build it first" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$dir" "$what"
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_DIRS="$tmp/system"
unset STAGECRAFT_HEADLESS

# The game finds its assets in the working folder.
cd "$dir"
"${program[@]}" >/dev/null 2>&1 || true  # warm the file cache once; not counted
times=()
for run in 1 2 3 4 5 6 7 8 9 10; do
  line=$(ZV_STARTUP_T0=$(date +%s%N) "${program[@]}" 2>/dev/null | grep -o 'first-frame-ms: [0-9.]*' || true)
  [ -n "$line" ] || { echo "run $run: no first frame" >&2; exit 1; }
  times+=("${line#first-frame-ms: }")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(printf '%s\n' "$sorted" | awk '{ v[NR] = $1 } END { printf "%.1f", (v[5] + v[6]) / 2 }')
echo "$what start-up to first frame (ms), 10 runs: $(echo $sorted | tr '\n' ' ')"
echo "median: $median ms (target: at most $target ms)"
