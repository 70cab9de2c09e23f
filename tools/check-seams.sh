#!/usr/bin/env bash
# Checks the engine's seams in the source tree: the host includes nothing of
# the engine but core/; windows/ includes none of the layers above it; the game
# reaches neither the host, the spine's internals, the GL back end nor the
# toolkits (its tests may drive the headless host). Prints each offending
# line; fails when there is one.
set -uo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
status=0
check() {
  local what=$1 pattern=$2
  shift 2
  local found
  found=$(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$@" 2>/dev/null)
  if [ -n "$found" ]; then
    echo "$what:"
    echo "$found"
    status=1
  fi
}
src=$top/zvlib/src
found=$(grep -rnE --include='*.h' --include='*.cpp' '#include "[a-z]+/' "$src/host" | grep -vE '#include "(core|host)/')
[ -z "$found" ] || { echo "the host includes engine folders:"; echo "$found"; status=1; }
check "windows/ includes a layer above it" '#include "(widgets|movie|ui)/' "$src/windows"
check "game code reaches below the engine's services" \
  '#include ["<](host/|platform/TPlatformData|render/TGL|SDL|GL/|curl/|png\.h|jpeglib|vorbis/|ogg/|zlib)' "$top/game"
exit $status
