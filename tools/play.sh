#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install-deps.sh"
dir=$(bash "$top/tools/build.sh" | tail -n 1)
if [ -x "$dir/tilefairjourney" ]; then
  cd "$dir" && exec ./tilefairjourney "$@"
fi
echo "Built everything; there is no runnable game in this build yet."
