/* The WebGL context the game draws in, asked for by the web backend and by the
 * web bench's empty page alike (plain C for the latter). Sprites only: no
 * depth, stencil or multisampling (their edges are soft in the pictures
 * already), and no extension the renderer does not use, each of which costs the
 * browser time to switch on. The page makes the context with these same
 * attributes before the game is loaded (garage-page.js); the browser hands that
 * one over, whatever is asked for later. */
#pragma once

#include <emscripten/html5.h>

static inline void garage_webgl_attributes(EmscriptenWebGLContextAttributes* attributes) {
    emscripten_webgl_init_context_attributes(attributes);
    attributes->majorVersion = 1;
    attributes->minorVersion = 0;
    attributes->alpha = EM_FALSE;
    attributes->depth = EM_FALSE;
    attributes->stencil = EM_FALSE;
    attributes->antialias = EM_FALSE;
    attributes->enableExtensionsByDefault = EM_FALSE;
}
