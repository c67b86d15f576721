// The yardstick for the start-up bench: what any SDL2 + GLES2 program pays to
// open a window like the game's (the same window code, so the same context) and
// show one cleared frame. It prints one line when that frame is presented, then quits.
#include <GLES2/gl2.h>

#include <cstdio>

#include "sdl/gl_surface.hpp"

int main(int, char**) {
    platform::GlSurfaceSettings settings;
    settings.title = "bare";
    settings.width = 1280;
    settings.height = 720;
    settings.vsync = true;
    settings.needs_screen = true;
    platform::GlSurface::Failure failure;
    std::string error;
    auto surface = platform::GlSurface::open(settings, failure, error);
    if (!surface) {
        std::fprintf(stderr, "bare_window: %s\n", error.c_str());
        return 1;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClearColor(0.55f, 0.78f, 0.95f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    surface->present();
    std::printf("first frame\n");
    std::fflush(stdout);
    return 0;
}
