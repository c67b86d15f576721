// The floor of the web rows: an Emscripten program that only clears a WebGL
// canvas, built with the game's link settings. Like the game, it tells the page
// from inside its first animation frame, once that frame is drawn.
#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

static EM_BOOL frame(double timestamp_ms, void* user_data) {
    glClearColor(0.55f, 0.78f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EM_ASM({ garage.firstFrameShown(); });
    return EM_FALSE;
}

int main(void) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 1;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) return 1;
    emscripten_webgl_make_context_current(context);
    emscripten_request_animation_frame_loop(frame, 0);
    return 0;
}
