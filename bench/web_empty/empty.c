// The floor of the web rows: an Emscripten program that only clears a WebGL
// canvas, built with the game's link settings. Its canvas is set up as the
// game's is: the page's size in device pixels, the game's context attributes
// (platform/web/webgl_attributes.h).
// Like the game, it tells the page from inside its first animation frame, once
// that frame is drawn.
#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <math.h>

#include "webgl_attributes.h"

static EM_BOOL frame(double timestamp_ms, void* user_data) {
    glClearColor(0.55f, 0.78f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EM_ASM({ garage.firstFrameShown(); });
    return EM_FALSE;
}

int main(void) {
    double css_width = 0, css_height = 0;
    emscripten_get_element_css_size("#canvas", &css_width, &css_height);
    double ratio = emscripten_get_device_pixel_ratio();
    if (ratio <= 0) ratio = 1;
    emscripten_set_canvas_element_size("#canvas", (int)lround(css_width * ratio),
                                       (int)lround(css_height * ratio));

    EmscriptenWebGLContextAttributes attributes;
    garage_webgl_attributes(&attributes);
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) return 1;
    emscripten_webgl_make_context_current(context);
    emscripten_request_animation_frame_loop(frame, 0);
    return 0;
}
