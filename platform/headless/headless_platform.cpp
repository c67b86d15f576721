// No window and no audio device: the fixed 1/60 s step, no input of its own
// (tests and scenarios bring theirs), and a null audio that still knows what
// plays. Asked for, it draws into a hidden offscreen GLES2 window so that
// frames can be read back as screenshots; otherwise it never touches SDL or GL.
#include <memory>

#include "common/log_line.hpp"
#include "common/null_audio.hpp"
#include "platform/platform.hpp"
#include "sdl/gl_surface.hpp"

namespace platform {
namespace {

class HeadlessPlatform final : public Platform {
public:
    HeadlessPlatform(const Config& config, LogSink log, std::unique_ptr<GlSurface> surface)
        : size_{config.width, config.height},
          log_(std::move(log)),
          surface_(std::move(surface)),
          audio_(log_) {
        audio_.set_muted(config.mute);
    }

    bool poll(std::vector<PointerEvent>&) override { return true; }
    double frame_seconds() override { return 1.0 / 60.0; }
    bool fixed_step() const override { return true; }
    Size drawable_size() const override { return size_; }
    Size window_size() const override { return size_; }
    bool can_render() const override { return surface_ != nullptr; }

    void present() override {
        if (!surface_) return;
        surface_->present();
        // Nothing ever waits for an offscreen frame: without this the software
        // driver queues every frame drawn, and its memory grows by each one.
        surface_->finish();
    }
    bool read_pixels(std::vector<std::uint8_t>& rgba, Size& size) override {
        return surface_ && surface_->read_pixels(rgba, size);
    }

    bool open_url(const std::string& url) override {
        if (!check_page_address(url, log_)) return false;
        write_log(log_, "open page: " + url);
        return true;
    }
    void set_pointer_visible(bool) override {}
    Audio& audio() override { return audio_; }

private:
    Size size_;
    LogSink log_;
    std::unique_ptr<GlSurface> surface_;
    NullAudio audio_;
};

}  // namespace

std::unique_ptr<Platform> make_headless(const Config& config, const LogSink& log, std::string& error) {
    if (config.width <= 0 || config.height <= 0) {
        error = "bad frame size " + std::to_string(config.width) + "x" + std::to_string(config.height);
        return nullptr;
    }
    std::unique_ptr<GlSurface> surface;
    if (config.offscreen_render) {
        GlSurfaceSettings settings;
        settings.title = config.title;
        settings.width = config.width;
        settings.height = config.height;
        settings.window_flags = SDL_WINDOW_HIDDEN;
        settings.video_driver = "offscreen";
        // Headless runs end on Ctrl-C and kill as they do without pictures.
        settings.default_signals = true;
        GlSurface::Failure failure;
        std::string reason;
        surface = GlSurface::open(settings, failure, reason);
        if (!surface) {
            error = "cannot create an offscreen GLES2 context (SDL: " + reason + ")";
            return nullptr;
        }
    }
    return std::make_unique<HeadlessPlatform>(config, log, std::move(surface));
}

}  // namespace platform
