#!/bin/sh
# layering.sh must pass a clean tree and catch each kind of planted include.
set -u
check="$(dirname "$0")/layering.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fresh_tree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/engine/src" "$work/tree/game/core"
    printf '#include "engine/world.hpp"\n#include <GLES2/gl2.h>\n' >"$work/tree/engine/src/render.cpp"
    printf '#include "engine/world.hpp"\n#include "platform/platform.hpp"\n// SDL is never included here\n' \
        >"$work/tree/game/core/script.cpp"
}
# expect STATUS WHAT: runs the check on the tree.
expect() {
    sh "$check" "$work/tree" >"$work/out" 2>&1
    got=$?
    if [ "$got" -ne "$1" ]; then
        echo "FAIL $2: layering.sh exited $got, wanted $1"
        sed 's/^/  /' "$work/out"
        failures=$((failures + 1))
    fi
}

fresh_tree
expect 0 "a clean tree"
for plant in 'engine/src/render.cpp|#include "game/core/script.hpp"' \
             'game/core/script.cpp|#include <SDL2/SDL.h>' \
             'game/core/script.cpp|#include "SDL.h"' \
             'game/core/script.cpp|  #  include <GLES2/gl2.h>' \
             'game/core/script.cpp|#include <GL/gl.h>' \
             'game/core/script.cpp|#include <AL/al.h>' \
             'game/core/script.cpp|#include <emscripten/html5.h>' \
             'game/core/script.cpp|#include "platform/sdl/gl_surface.hpp"' \
             'game/core/script.cpp|#include "platform/headless/x.hpp"' \
             'game/core/script.cpp|#include "platform/web/x.hpp"'; do
    fresh_tree
    file=${plant%%|*}
    printf '%s\n' "${plant#*|}" >>"$work/tree/$file"
    expect 1 "planted in $file: ${plant#*|}"
done

[ "$failures" -eq 0 ] && echo "layering.sh catches every planted include" && exit 0
exit 1
