/*
 * Opens an SDL window with a current OpenGL ES 2.0 context and reads finished frames back from it.
 * open() records each step it completes in the object, so a failure part way only has to drop the
 * object: the destructor undoes just what was reached. Drawing and read_pixels() act on the
 * context current on the calling thread, so they belong on the thread that called open(). Read
 * pixels before present(), since a swap leaves the back buffer's content undefined.
 */
#include "sdl/gl_surface.hpp"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

namespace platform {

std::unique_ptr<GlSurface> GlSurface::open(const GlSurfaceSettings& settings, Failure& failure,
                                           std::string& error) {
    std::unique_ptr<GlSurface> s(new GlSurface);
    // Copies SDL's message before the half-built surface is destroyed, as the destructor's own SDL
    // calls could replace it.
    auto fail = [&](Failure what) {
        failure = what;
        error = SDL_GetError();
        return nullptr;
    };
    if (!settings.video_driver.empty()) {
        // Override: an SDL_VIDEODRIVER in the environment must not pull a headless
        // run onto a real display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, settings.video_driver.c_str(), SDL_HINT_OVERRIDE);
        s->forced_driver_ = true;
    }
    if (settings.default_signals) {
        // Read when the video subsystem starts SDL's event loop.
        SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
        s->default_signals_ = true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(Failure::Video);
    s->video_ = true;
    // SDL counts video initialisations: if video was already up, the call above succeeds and the
    // hint changes nothing. Asking for "offscreen" while "x11" runs therefore fails here.
    if (!settings.video_driver.empty()) {
        const char* running = SDL_GetCurrentVideoDriver();
        if (!running || settings.video_driver != running) {
            SDL_SetError("video already runs on the \"%s\" driver", running ? running : "?");
            return fail(Failure::Video);
        }
    }
    if (settings.needs_screen) {
        const char* running = SDL_GetCurrentVideoDriver();
        // SDL_GetHint also sees the environment variable, so a screenless driver passes when
        // either one named it.
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        bool screenless =
            running && (std::strcmp(running, "offscreen") == 0 || std::strcmp(running, "dummy") == 0);
        if (screenless && !(asked && *asked)) {
            SDL_SetError("no window system found, only the \"%s\" driver", running);
            return fail(Failure::Video);
        }
    }
    // SDL keeps these attributes between windows and uses them when it creates one, so they are
    // reset and set before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    s->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, SDL_WINDOW_OPENGL | settings.window_flags);
    if (!s->window_) return fail(Failure::Window);
    s->context_ = SDL_GL_CreateContext(s->window_);
    if (!s->context_) return fail(Failure::Context);
    if (SDL_GL_MakeCurrent(s->window_, s->context_) != 0) return fail(Failure::Context);
    // Vsync is a wish: a driver without it still runs, only faster.
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    failure = Failure::None;
    return s;
}

GlSurface::~GlSurface() {
    // Reverse order of open(): the context needs its window, and the window needs the video
    // subsystem.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (forced_driver_) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (default_signals_) SDL_ResetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
}

Size GlSurface::drawable_size() const {
    Size size;
    SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
    return size;
}

Size GlSurface::window_size() const {
    Size size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

void GlSurface::present() {
    SDL_GL_SwapWindow(window_);
}

void GlSurface::finish() {
    glFinish();
}

bool GlSurface::read_pixels(std::vector<std::uint8_t>& rgba, Size& size) {
    size = drawable_size();
    if (size.width <= 0 || size.height <= 0) return false;
    const std::size_t stride = static_cast<std::size_t>(size.width) * 4;
    rgba.resize(stride * size.height);
    // Capped, so a context that keeps reporting errors cannot hang the loop.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }  // earlier errors are not ours
    // Rows must be packed tightly to match stride: an alignment of 8 would pad a 3-pixel row from
    // 12 to 16 bytes and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    row_.resize(stride);
    // Swaps rows from the outside in; with 5 rows, 0 and 4 then 1 and 3 trade places and row 2
    // stays.
    for (int top = 0, bottom = size.height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = rgba.data() + stride * top;
        std::uint8_t* b = rgba.data() + stride * bottom;
        std::memcpy(row_.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row_.data(), stride);
    }
    return true;
}

}  // namespace platform
