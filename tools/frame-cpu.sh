#!/usr/bin/env bash
# What a redrawn frame costs, measured as a player would run the programs: on
# a private Xvfb with Mesa's software renderer, each screen is invalidated on
# every frame by the engine's frame probe (STAGECRAFT_FRAMECPU, see
# zvlib/src/windows/TFrameCpuProbe.h) and the medians per frame are reported:
# the process's CPU time (every thread, the GL driver's included), the
# drawing thread's CPU time and the wall time. Screens: the engine demo, the
# game's first screen (started as a new player starts it), the board's test
# screen with the largest built-in layout dealt, and the layout editor's
# benchmark (Google Benchmark's means, thread and process CPU).
# Usage: tools/frame-cpu.sh [-n frames] [-r rounds] [build folder ...]
#   Several build folders are measured side by side in one run (a build of
#   the commit before a change beside one after it). Extra environment (for
#   example LP_NUM_THREADS=2) passes through to the programs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
frames=300
rounds=1
while [ $# -gt 1 ]; do
  case "$1" in
    -n) frames=$2 ;;
    -r) rounds=$2 ;;
    *) break ;;
  esac
  shift 2
done
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=("$top/build")
warm=${FRAMECPU_WARMUP:-120}
limit=${FRAMECPU_TIMEOUT:-240}

tmp=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

exec 3> "$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 50); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
[ -s "$tmp/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -n 1 "$tmp/display")"

# The board's test screen runs in a world of its own: the built assets
# linked entry by entry, its screen script in front of the first screen.
board_world() {
  local dir=$1 world=$2 e
  mkdir -p "$world/work/assets/e2e" "$world/work/assets/scripts"
  for e in "$dir/assets"/*; do
    [ "$(basename "$e")" = scripts ] || ln -s "$e" "$world/work/assets/"
  done
  for e in "$dir/assets/scripts"/*; do
    ln -s "$e" "$world/work/assets/scripts/"
  done
  rm -f "$world/work/assets/scripts/mainmenu.lua"
  echo "ReadFile('e2e/board.lua')" > "$world/work/assets/scripts/mainmenu.lua"
  cp "$top/tests/game_board/screens/board.lua" "$world/work/assets/e2e/"
}

# Runs a command in a fresh home until it writes the probe's line (or the
# limit passes), then ends it; prints the line's figures.
probe() {
  local name=$1 work=$2 command=$3
  local home="$tmp/home-$name-$RANDOM"
  mkdir -p "$home" "$home/out"
  chmod 700 "$home"
  ( cd "$work" && exec env -u STAGECRAFT_HEADLESS HOME="$home" DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 \
      SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
      XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home" E2E_OUT="$home/out" \
      STAGECRAFT_FRAMECPU="$frames:$warm" bash -c "exec $command" ) >"$home/log" 2>&1 &
  local pid=$! waited=0
  while ! grep -q '^frame-cpu:' "$home/log" 2>/dev/null; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge $((limit * 10)) ]; then
      echo "$name: no figures (see the end of its log)" >&2
      tail -n 5 "$home/log" >&2
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sed -n 's/^frame-cpu: \([0-9]*\) frames, process \([0-9.]*\) ms, draw thread \([0-9.]*\) ms, wall \([0-9.]*\) ms.*/\2 \3 \4/p' \
    "$home/log" | head -n 1
}

row() {
  printf '%-34s %-14s %10s %12s %9s\n' "$@"
}

echo "display $display (1024x768), software GL; $frames redrawn frames after $warm, medians per frame"
[ -n "${LP_NUM_THREADS:-}" ] && echo "LP_NUM_THREADS=$LP_NUM_THREADS"
row build screen process-ms draw-thread-ms wall-ms
for round in $(seq "$rounds"); do
  for dir in "${dirs[@]}"; do
    dir=$(cd "$dir" && pwd)
    label=$(basename "$dir")
    if [ -x "$dir/tests/ui_demo" ] && [ -d "$dir/tests/ui-demo" ]; then
      read -r p t w <<< "$(probe demo "$dir/tests/ui-demo" ../ui_demo || echo "- - -")"
      row "$label" engine-demo "$p" "$t" "$w"
    fi
    if [ -x "$dir/tilefairjourney" ]; then
      read -r p t w <<< "$(probe game "$dir" ./tilefairjourney || echo "- - -")"
      row "$label" first-screen "$p" "$t" "$w"
    fi
    if [ -x "$dir/tests/board_screen" ]; then
      world="$tmp/world-$label-$round"
      board_world "$dir" "$world"
      read -r p t w <<< "$(probe board "$world/work" "'$dir/tests/board_screen' --scenario bench" || echo "- - -")"
      row "$label" board-largest "$p" "$t" "$w"
    fi
    if [ -x "$dir/bench/zvbench" ]; then
      # Google Benchmark's own means: one line with the thread's CPU, one
      # with the process's.
      ( cd "$dir" && DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
          ./bench/zvbench --benchmark_filter='BM_Editor_FrameFullSevenLayers' --benchmark_min_time=2 2>/dev/null ) |
        awk -v l="$label" '/^BM_Editor/ { if ($0 ~ /process_time/) p = $4; else { t = $4; w = $2 } }
          END { printf "%-34s %-14s %10s %12s %9s\n", l, "editor-bench", p, t, w }'
    fi
  done
done
