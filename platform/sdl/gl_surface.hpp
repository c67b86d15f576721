// An SDL window with a current GLES 2.0 context: the desktop window, and the
// hidden window on SDL's offscreen driver that headless screenshots draw into.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace platform {

struct GlSurfaceSettings {
    std::string title;
    int width = 0, height = 0;
    std::uint32_t window_flags = 0;  // added to SDL_WINDOW_OPENGL
    bool vsync = false;
    // Forces an SDL video driver ("offscreen"); empty leaves the choice to SDL.
    std::string video_driver;
    // A window someone can see: SDL's own fallbacks to a driver without a screen
    // (offscreen, dummy) count as no display, unless SDL_VIDEODRIVER asked for them.
    bool needs_screen = false;
    // SIGINT and SIGTERM keep their default action, ending the process by the
    // signal. SDL's own handlers turn them into a quit event, which only a
    // window's event loop reads: a headless run would go on after both.
    bool default_signals = false;
};

class GlSurface {
public:
    // What failed when open() returns nullptr.
    enum class Failure { None, Video, Window, Context };

    // error holds SDL's reason.
    static std::unique_ptr<GlSurface> open(const GlSurfaceSettings& settings, Failure& failure,
                                           std::string& error);
    ~GlSurface();
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    SDL_Window* window() const { return window_; }
    Size drawable_size() const;
    Size window_size() const;
    void present();
    // Waits until the frame drawn so far is done.
    void finish();
    // The back buffer as RGBA, rows top to bottom (GL reads them bottom-up).
    bool read_pixels(std::vector<std::uint8_t>& rgba, Size& size);

private:
    GlSurface() = default;
    bool forced_driver_ = false;
    bool default_signals_ = false;
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::vector<std::uint8_t> row_;  // reused by read_pixels
};

}  // namespace platform
