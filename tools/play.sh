#!/usr/bin/env bash
# Sets up, builds and starts the game; until the game is in the build, the
# engine demo (screens, a dialog, text entry and buttons) stands in for it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install-deps.sh"
dir=$(bash "$top/tools/build.sh" | tail -n 1)
if [ -x "$dir/tilefairjourney" ]; then
  cd "$dir" && exec ./tilefairjourney "$@"
fi
if [ -x "$dir/tests/ui_demo" ] && [ -d "$dir/tests/ui-demo" ]; then
  echo "The game is not in this build yet: starting the engine demo."
  cd "$dir/tests/ui-demo" && exec ../ui_demo "$@"
fi
echo "Built everything; there is no runnable program in this build yet."
