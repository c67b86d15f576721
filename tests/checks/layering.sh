#!/bin/sh
# The layers point down only: engine/ includes nothing of the game, and game/
# includes no platform backend and no SDL, GL, AL or Emscripten header.
#   layering.sh [SOURCE_ROOT]     (default: the repository this script is in)
# Exit 0 when both hold; otherwise every offending line is listed and the exit is 1.
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
status=0

for dir in engine game; do
    if [ ! -d "$root/$dir" ]; then
        echo "layering: no folder $root/$dir"
        exit 2
    fi
done

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
sources='--include=*.hpp --include=*.cpp --include=*.h --include=*.c --include=*.inl --include=*.ipp'

# shellcheck disable=SC2086
found=$(grep -rnE $sources "${include}game/" "$root/engine")
if [ -n "$found" ]; then
    echo "engine/ includes the game (the engine must never know the game):"
    echo "$found"
    status=1
fi

# shellcheck disable=SC2086
found=$(grep -rnE $sources \
    "${include}(SDL|GLES2/|GLES3/|GL/|EGL/|AL/|emscripten|platform/sdl|platform/headless|platform/web|platform/openal)" \
    "$root/game")
if [ -n "$found" ]; then
    echo "game/ includes a platform backend or a system header of one (the game must never know the platform):"
    echo "$found"
    status=1
fi

[ "$status" -eq 0 ] && echo "layering: engine/ and game/ keep to their layers"
exit "$status"
