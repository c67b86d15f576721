// The desktop window: SDL2 for the window, input and GLES2 context, OpenAL
// for sound. The mouse is finger 0; real touches are fingers of their own.
#include <SDL.h>

#include <algorithm>
#include <future>
#include <limits>
#include <memory>

#include "common/log_line.hpp"
#include "common/null_audio.hpp"
#include "openal/openal_audio.hpp"
#include "platform/platform.hpp"
#include "sdl/gl_surface.hpp"
#include "sdl/window_icon.hpp"
#include "sdl/window_keys.hpp"

namespace platform {
namespace {

constexpr double kLongestFrame = 0.1;  // a stall (dragging the window, a debugger) is not game time

// The counter's starting point is arbitrary, so only differences between two readings mean
// anything.
double seconds_now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// SDL's finger ids start at 0, which is the mouse's: move them up by one.
std::int64_t touch_finger(SDL_FingerID id) {
    // Negative ids cannot collide with the mouse's 0 and stay as they are; adding one to the
    // largest id would overflow. Otherwise 0 becomes 1 and 4 becomes 5.
    if (id < 0 || id == std::numeric_limits<SDL_FingerID>::max()) return id;
    return id + 1;
}

// Turns SDL's event queue into pointer events and passes drawing and sound on to the surface and
// audio it owns. Members are destroyed in reverse order, so the audio goes before the window.
class SdlPlatform final : public Platform {
public:
    SdlPlatform(std::unique_ptr<GlSurface> surface, LogSink log, std::unique_ptr<Audio> audio)
        : surface_(std::move(surface)),
          log_(std::move(log)),
          audio_(std::move(audio)),
          last_frame_(seconds_now()) {}

    // Empties SDL's queue, appending to events without clearing it. quit_ is never set back, so
    // once this returns false it keeps doing so.
    bool poll(std::vector<PointerEvent>& events) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e, events);
        return !quit_;
    }

    // Each call starts a new interval, so call it once per frame: a second call would get only the
    // sliver since the first. The first call measures from construction. After a 3 second stall
    // the result is 0.1.
    double frame_seconds() override {
        double now = seconds_now();
        double dt = std::clamp(now - last_frame_, 0.0, kLongestFrame);
        last_frame_ = now;
        return dt;
    }
    bool fixed_step() const override { return false; }
    Size drawable_size() const override { return surface_->drawable_size(); }
    Size window_size() const override { return surface_->window_size(); }
    bool can_render() const override { return true; }
    void present() override { surface_->present(); }
    bool read_pixels(std::vector<std::uint8_t>& rgba, Size& size) override {
        return surface_->read_pixels(rgba, size);
    }

    bool open_url(const std::string& url) override {
        if (!check_page_address(url, log_)) return false;
        // Success means only that the system accepted the request, not that a page has appeared.
        if (SDL_OpenURL(url.c_str()) != 0) {
            write_log(log_, "cannot open page " + url + " (SDL: " + SDL_GetError() + ")");
            return false;
        }
        return true;
    }
    void set_pointer_visible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    Audio& audio() override { return *audio_; }

    std::vector<std::string> preferred_languages() const override {
        std::vector<std::string> languages;
        // The list ends at an entry without a language and is one allocation, freed in one call.
        // Language "de" with country "AT" gives "de-AT", without a country just "de"; if SDL knows
        // no locales the result is empty.
        if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
            for (SDL_Locale* l = locales; l->language; ++l)
                languages.push_back(l->country ? std::string(l->language) + "-" + l->country : l->language);
            SDL_free(locales);
        }
        return languages;
    }

private:
    void handle(const SDL_Event& e, std::vector<PointerEvent>& events) {
        using Kind = PointerEvent::Kind;
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                break;
            case SDL_KEYDOWN:
                // Repeats are passed on so that holding F11 toggles once, not over and over; the
                // current full screen state decides whether Esc does anything.
                switch (window_key(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0, fullscreen())) {
                    case WindowKey::Quit:
                        quit_ = true;
                        break;
                    case WindowKey::ToggleFullscreen:
                        set_fullscreen(!fullscreen());
                        break;
                    case WindowKey::LeaveFullscreen:
                        set_fullscreen(false);
                        break;
                    case WindowKey::None:
                        break;
                }
                break;
            // Touches also arrive as made-up mouse events (which == SDL_TOUCH_MOUSEID),
            // and mice as made-up touches (SDL_MOUSE_TOUCHID): only the real ones count.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // Opens the drag that Move and Up depend on: hovering sends nothing, and a release
                // whose press was not seen here is dropped, so finger 0 has no Up without a Down.
                mouse_down_ = true;
                events.push_back({Kind::Down, 0, float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
                events.push_back({Kind::Move, 0, float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_down_)
                    break;
                mouse_down_ = false;
                events.push_back({Kind::Up, 0, float(e.button.x), float(e.button.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                Kind kind =
                    e.type == SDL_FINGERDOWN ? Kind::Down : (e.type == SDL_FINGERUP ? Kind::Up : Kind::Move);
                // SDL gives touch positions as fractions of the window, while mouse events use
                // window coordinates. Scaling brings both to the same units: (0.5, 0.25) in an 800
                // x 600 window becomes (400, 150).
                Size w = surface_->window_size();
                events.push_back(
                    {kind, touch_finger(e.tfinger.fingerId), e.tfinger.x * w.width, e.tfinger.y * w.height});
                break;
            }
            default:
                break;
        }
    }

    // Asks SDL instead of keeping a flag that could go stale. The desktop full screen flag
    // contains the SDL_WINDOW_FULLSCREEN bit, so this test catches both kinds.
    bool fullscreen() const { return SDL_GetWindowFlags(surface_->window()) & SDL_WINDOW_FULLSCREEN; }
    void set_fullscreen(bool full) {
        SDL_SetWindowFullscreen(surface_->window(), full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

    std::unique_ptr<GlSurface> surface_;
    LogSink log_;
    std::unique_ptr<Audio> audio_;
    double last_frame_;
    bool quit_ = false;
    bool mouse_down_ = false;
};

}  // namespace

std::unique_ptr<Platform> make_sdl(const Config& config, const LogSink& log, std::string& error) {
    GlSurfaceSettings settings;
    settings.title = config.title;
    settings.width = config.width;
    settings.height = config.height;
    // With high DPI allowed, drawable_size() can be larger than window_size(), so pixels and
    // pointer coordinates must not be mixed.
    settings.window_flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) settings.window_flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    settings.vsync = true;
    settings.needs_screen = true;
    // The audio device opens while the window does: neither waits for the other.
    // Muted, none is opened at all (no device probed, nothing printed by its drivers).
    std::future<std::unique_ptr<Audio>> opening_audio;
    if (!config.mute) {
        // Must come before std::async, because it sets a process-wide handler and needs to run
        // before other threads do.
        quiet_sound_drivers();
        // std::launch::async starts the thread now; the default policy could put the work off
        // until get(). Holding log by reference works because a future from std::async waits for
        // its thread when destroyed, so even the early return below cannot leave the thread
        // behind.
        opening_audio = std::async(std::launch::async, [&log] { return make_openal_audio(log, false); });
    }
    GlSurface::Failure failure;
    std::string reason;
    std::unique_ptr<GlSurface> surface = GlSurface::open(settings, failure, reason);
    if (!surface) {
        if (failure == GlSurface::Failure::Context)
            error = "cannot create a GLES2 context (SDL: " + reason + ")";
        else
            error =
                "no display available (SDL: " + reason + "); run with --headless to play without a window";
        return nullptr;
    }
    // The future is valid only if a thread was started, so muted play gets nullptr here. Otherwise
    // get() waits for the device to finish opening.
    std::unique_ptr<Audio> audio = opening_audio.valid() ? opening_audio.get() : nullptr;
    // Reached both when muted and when no device opened; only the second is worth a log line.
    // NullAudio takes seconds_now as its clock.
    if (!audio) {
        if (!config.mute) write_log(log, "no audio device: playing silently");
        auto silent = std::make_unique<NullAudio>(log, seconds_now);
        silent->set_muted(config.mute);
        audio = std::move(silent);
    }
    // The page's home-screen icon, drawn into the assets at 512 px.
    std::string icon_error;
    // A missing icon is only logged and the game still starts. This has to happen before surface
    // is moved into the platform.
    if (!config.asset_root.empty() &&
        !set_window_icon(surface->window(), config.asset_root + "/icon.png", icon_error))
        write_log(log, icon_error);
    return std::make_unique<SdlPlatform>(std::move(surface), log, std::move(audio));
}

}  // namespace platform
