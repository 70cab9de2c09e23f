#!/usr/bin/env bash
# A still screen at rest, measured as a player would start the program: on a
# private Xvfb with software GL, resident memory after 3 s (anonymous and
# file-backed, and the GL driver's libraries), then CPU and wake-ups over 10 s
# of idling, for the engine demo, the game (once it is in the build) and any
# other program given.
# Usage: tools/idle-measure.sh [-r rounds] [-m track.ogg] [build folder] [name=command ...]
#   -m adds a row of the engine demo looping the track as streamed music.
#   name=command runs command (through bash, in a fresh home) beside the
#   engine's programs, e.g. other=/usr/games/other-game.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=3
music=""
while [ $# -gt 1 ]; do
  case "$1" in
    -r) rounds=$2 ;;
    -m) music=$(realpath "$2") ;;
    *) break ;;
  esac
  shift 2
done
dir=${1:-$top/build}
[ $# -gt 0 ] && shift
settle=${IDLE_SETTLE:-3}
window=${IDLE_WINDOW:-10}

programs=()
if [ -x "$dir/tests/ui_demo" ] && [ -d "$dir/tests/ui-demo" ]; then
  programs+=("engine-demo=cd '$dir/tests/ui-demo' && exec ../ui_demo")
  [ -n "$music" ] && programs+=("demo+music=cd '$dir/tests/ui-demo' && exec ../ui_demo --music '$music'")
fi
if [ -x "$dir/tilefairjourney" ]; then
  programs+=("game=cd '$dir' && exec ./tilefairjourney")
fi
programs+=("$@")
[ ${#programs[@]} -gt 0 ] || { echo "nothing to measure in $dir" >&2; exit 1; }

tmp=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# The private X server; it writes its display number when it is ready.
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

# A desktop session has its message bus; programs that need one get their own.
session=""
command -v dbus-run-session >/dev/null && session="dbus-run-session --"

# Run time in nanoseconds and voluntary switches (each one a sleep that ended
# in a wake-up), summed over the threads; the main thread's switches apart.
sample() {
  local pid=$1 ns=0 wakes=0 main=0 t v
  for t in /proc/"$pid"/task/*; do
    [ -r "$t/schedstat" ] || continue
    ns=$((ns + $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0)))
    v=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status" 2>/dev/null || echo 0)
    wakes=$((wakes + v))
    [ "${t##*/}" = "$pid" ] && main=$v
  done
  echo "$ns $wakes $main"
}

# The main process of what a command started (bash execs into it, but a
# launcher may leave a child doing the work): the largest resident one.
main_pid() {
  local root=$1 best=$1 most=0 p rss
  for p in $root $(pgrep -P "$root" 2>/dev/null || true); do
    rss=$(awk '/^VmRSS/ { print $2 }' /proc/"$p"/status 2>/dev/null || echo 0)
    if [ "${rss:-0}" -gt "$most" ]; then
      most=$rss
      best=$p
    fi
  done
  echo "$best"
}

mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

measure() {
  local name=$1 command=$2 round=$3
  local home="$tmp/home-$name-$round"
  mkdir -p "$home"
  chmod 700 "$home"
  env -u STAGECRAFT_HEADLESS -u SDL_AUDIODRIVER HOME="$home" DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 \
    XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    XDG_RUNTIME_DIR="$home" $session bash -c "$command" >"$home/log" 2>&1 &
  local launched=$!
  sleep "$settle"
  local pid
  pid=$(main_pid "$launched")
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$name: not running after ${settle}s (see its log below)" >&2
    tail -n 5 "$home/log" >&2
    return 1
  fi
  local rss anon gl
  rss=$(awk '/^Rss:/ { print $2 }' /proc/"$pid"/smaps_rollup)
  anon=$(awk '/^Anonymous:/ { print $2 }' /proc/"$pid"/smaps_rollup)
  # The GL driver's own code and data: Mesa's drivers, LLVM, the loaders.
  gl=$(awk '/^[0-9a-f]+-[0-9a-f]+ / { lib = ($6 ~ /(dri|gallium|LLVM|libGL|libEGL|libglapi|libgbm|libdrm)/) }
            lib && /^Rss:/ { s += $2 } END { print s + 0 }' /proc/"$pid"/smaps)
  local a b
  read -r -a a <<< "$(sample "$pid")"
  sleep "$window"
  read -r -a b <<< "$(sample "$pid")"
  kill "$launched" "$pid" 2>/dev/null || true
  wait "$launched" 2>/dev/null || true
  local cpu wakes main
  cpu=$(awk -v d=$((b[0] - a[0])) -v w="$window" 'BEGIN { printf "%.2f", d / (w * 1e7) }')
  wakes=$(awk -v d=$((b[1] - a[1])) -v w="$window" 'BEGIN { printf "%.1f", d / w }')
  main=$(awk -v d=$((b[2] - a[2])) -v w="$window" 'BEGIN { printf "%.1f", d / w }')
  printf '%-14s %5s %8s %8s %8s %8s %8s %10s %10s\n' "$name" "$round" "$(mb "$rss")" "$(mb "$anon")" \
    "$(mb $((rss - anon)))" "$(mb "$gl")" "$cpu" "$wakes" "$main"
}

echo "display $display, software GL; resident after ${settle}s, CPU and wake-ups over ${window}s idle"
printf '%-14s %5s %8s %8s %8s %8s %8s %10s %10s\n' program round rss-MB anon-MB file-MB gl-MB cpu-% wakes/s main/s
for round in $(seq "$rounds"); do
  for entry in "${programs[@]}"; do
    measure "${entry%%=*}" "${entry#*=}" "$round" || true
  done
done
