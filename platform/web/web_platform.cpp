// The browser: a canvas that fills the page, html5 touch and mouse events on
// it, a WebGL 1 context for the GLES2 renderer and Emscripten's OpenAL (on
// WebAudio) for sound. Touches are fingers 1, 2, ... and the mouse is finger 0;
// coordinates are CSS pixels of the canvas, the units window_size() reports.
#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "common/log_line.hpp"
#include "common/null_audio.hpp"
#include "openal/openal_audio.hpp"
#include "platform/platform.hpp"
#include "web/web_page.hpp"
#include "web/webgl_attributes.h"

// The bodies below are JavaScript.
// clang-format off
// A new tab without a handle back to this page.
EM_JS(void, web_open_page, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });

// Browsers keep WebAudio suspended until a gesture, and only a touchend or a
// mouseup counts as one: called from those events' callbacks, which run inside
// the DOM event. The context is Emscripten's OpenAL one.
EM_JS(void, web_resume_audio, (), {
    if (typeof AL === 'undefined' || !AL.currentCtx || !AL.currentCtx.audioCtx) return;
    var ctx = AL.currentCtx.audioCtx;
    if (ctx.state !== 'running') ctx.resume();
});

EM_JS(void, web_show_pointer, (int visible), {
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.style.cursor = visible ? "auto" : "none";
});

// The page covers the game with the turn-your-device picture (garage-page.js).
EM_JS(int, web_page_covered, (), { return window.garage && window.garage.covered ? 1 : 0; });

// A later scene's data package is still on its way (garage-page.js).
EM_JS(int, web_assets_coming, (), { return window.garage && window.garage.assetsComing() ? 1 : 0; });

// The safe area's insets in CSS pixels (left, top, right, bottom), as the page
// measures them from env(safe-area-inset-*).
EM_JS(void, web_safe_area_insets, (float* out), {
    var s = window.garage && window.garage.safeArea;
    var v = s ? [s.left, s.top, s.right, s.bottom] : [0, 0, 0, 0];
    for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = +v[i] || 0;
});
// clang-format on

namespace platform {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr double kLongestFrame = 0.1;  // a stalled tab is not game time
constexpr double kFixedStep = 1.0 / 60;
double frame_stamp_ms = -1;  // the latest frame callback's time, from the web main

// The canvas fills the page in CSS pixels; its drawing buffer has the device's
// pixels, so a phone at 3x gets a sharp picture. Checked every frame, which
// follows resizes and rotations without missing one; the buffer is only
// resized (a costly reallocation) when the size really changed.
void fit_canvas(Size& css, Size& drawable) {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(kCanvas, &css_w, &css_h);
    double ratio = emscripten_get_device_pixel_ratio();
    if (ratio <= 0) ratio = 1;
    css = {static_cast<int>(std::lround(css_w)), static_cast<int>(std::lround(css_h))};
    Size fitted{static_cast<int>(std::lround(css_w * ratio)), static_cast<int>(std::lround(css_h * ratio))};
    if (fitted.width == drawable.width && fitted.height == drawable.height) return;
    drawable = fitted;
    // The page may have sized it already (it makes the context early): setting
    // the same size again would still throw the drawing buffer away.
    int width = 0, height = 0;
    emscripten_get_canvas_element_size(kCanvas, &width, &height);
    if (width != drawable.width || height != drawable.height)
        emscripten_set_canvas_element_size(kCanvas, drawable.width, drawable.height);
}

// Touch identifiers start at 0, which is the mouse's finger.
std::int64_t touch_finger(long identifier) {
    return static_cast<std::int64_t>(identifier) + 1;
}

class WebPlatform;
WebPlatform* live_platform = nullptr;  // the page's one platform, for the frame loop's questions

class WebPlatform final : public Platform {
public:
    WebPlatform(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context, bool lost, Size css, Size drawable, LogSink log,
                std::unique_ptr<Audio> audio, bool fixed_step)
        : context_(context),
          log_(std::move(log)),
          audio_(std::move(audio)),
          css_(css),
          drawable_(drawable),
          context_lost_(lost),
          fixed_step_(fixed_step) {
        live_platform = this;
        emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, &WebPlatform::on_context_lost);
        emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE,
                                                     &WebPlatform::on_context_restored);
        emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, &WebPlatform::on_touch);
        emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, &WebPlatform::on_touch);
        emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, &WebPlatform::on_touch);
        emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, &WebPlatform::on_touch);
        emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, &WebPlatform::on_mouse);
        emscripten_set_mousemove_callback(kCanvas, this, EM_FALSE, &WebPlatform::on_mouse);
        emscripten_set_mouseup_callback(kCanvas, this, EM_FALSE, &WebPlatform::on_mouse);
        emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebPlatform::on_visibility);
    }

    ~WebPlatform() override {
        // The callbacks hold this object: none may outlive it. They are the program's only html5 ones.
        emscripten_html5_remove_all_event_listeners();
        live_platform = nullptr;
        audio_.reset();
        emscripten_webgl_destroy_context(context_);
    }

    bool poll(std::vector<PointerEvent>& events) override {
        follow_canvas_size();
        float insets[4] = {};
        web_safe_area_insets(insets);
        safe_ = {insets[0], insets[1], insets[2], insets[3]};
        events.insert(events.end(), pending_.begin(), pending_.end());
        pending_.clear();
        return true;  // a page is closed, never quit from inside
    }

    double frame_seconds() override {
        if (fixed_step_) return kFixedStep;
        double now = frame_stamp_ms >= 0 ? frame_stamp_ms : emscripten_get_now();
        double dt =
            last_frame_ms_ < 0 ? 0.0 : std::clamp((now - last_frame_ms_) / 1000.0, 0.0, kLongestFrame);
        last_frame_ms_ = now;
        return dt;
    }
    bool fixed_step() const override { return fixed_step_; }
    Size drawable_size() const override { return drawable_; }
    Size window_size() const override { return css_; }
    SafeArea safe_area() const override { return safe_; }
    // While the context is lost nothing is drawn; the game goes on.
    bool can_render() const override { return !context_lost_; }
    unsigned graphics_generation() const override { return graphics_generation_; }
    // The browser shows what was drawn when the frame callback returns.
    void present() override {}

    bool read_pixels(std::vector<std::uint8_t>& rgba, Size& size) override {
        size = drawable_;
        if (size.width <= 0 || size.height <= 0) return false;
        std::size_t row = static_cast<std::size_t>(size.width) * 4;
        rgba.resize(row * static_cast<std::size_t>(size.height));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        if (glGetError() != GL_NO_ERROR) return false;
        // GL reads bottom-up.
        row_.resize(row);
        for (int top = 0, bottom = size.height - 1; top < bottom; ++top, --bottom) {
            std::uint8_t* a = rgba.data() + row * static_cast<std::size_t>(top);
            std::uint8_t* b = rgba.data() + row * static_cast<std::size_t>(bottom);
            std::memcpy(row_.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, row_.data(), row);
        }
        return true;
    }

    bool open_url(const std::string& url) override {
        if (!check_page_address(url, log_)) return false;
        web_open_page(url.c_str());
        return true;
    }
    void set_pointer_visible(bool visible) override { web_show_pointer(visible ? 1 : 0); }
    Audio& audio() override { return *audio_; }

    // The page fetches the packages one at a time, in the order the game plays
    // them: a file that is there means every package before its own is too.
    bool asset_ready(const std::string& path) const override {
        struct stat info;
        return stat(path.c_str(), &info) == 0 || !web_assets_coming();
    }

    // The game stands still (hidden, or covered by the turn-your-device picture):
    // sound pauses, and the time it stood never reaches the game.
    void hold(bool still) {
        if (still == still_) return;
        still_ = still;
        audio_->set_paused(still);
        last_frame_ms_ = -1;
    }

private:
    void follow_canvas_size() { fit_canvas(css_, drawable_); }

    static EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* self_ptr) {
        auto* self = static_cast<WebPlatform*>(self_ptr);
        using Kind = PointerEvent::Kind;
        Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Kind::Down
                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Kind::Move
                                                         : Kind::Up;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            self->pending_.push_back({kind, touch_finger(t.identifier), float(t.targetX), float(t.targetY)});
        }
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) web_resume_audio();
        // Handled: the browser makes no mouse events, scroll or zoom of its own from it.
        return EM_TRUE;
    }

    static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* self_ptr) {
        auto* self = static_cast<WebPlatform*>(self_ptr);
        using Kind = PointerEvent::Kind;
        PointerEvent event{Kind::Move, 0, float(e->targetX), float(e->targetY)};
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                if (e->button != 0) return EM_FALSE;
                self->mouse_down_ = true;
                event.kind = Kind::Down;
                break;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                if (!self->mouse_down_) return EM_FALSE;
                break;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (e->button != 0) return EM_FALSE;
                web_resume_audio();
                if (!self->mouse_down_) return EM_FALSE;
                self->mouse_down_ = false;
                event.kind = Kind::Up;
                break;
            default:
                return EM_FALSE;
        }
        self->pending_.push_back(event);
        return EM_TRUE;
    }

    // A hidden page keeps its game still at once: the browser may run no frame
    // to notice it in (the first frame back measures from itself).
    static EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self_ptr) {
        static_cast<WebPlatform*>(self_ptr)->hold(e->hidden || web_page_covered());
        return EM_FALSE;
    }

    // Handled (the browser's default is never to give the context back); the
    // textures go with it and are made again once it is restored.
    static EM_BOOL on_context_lost(int, const void*, void* self_ptr) {
        auto* self = static_cast<WebPlatform*>(self_ptr);
        self->context_lost_ = true;
        write_log(self->log_, "the WebGL context was lost: waiting for it to come back");
        return EM_TRUE;
    }
    static EM_BOOL on_context_restored(int, const void*, void* self_ptr) {
        auto* self = static_cast<WebPlatform*>(self_ptr);
        emscripten_webgl_make_context_current(self->context_);
        self->context_lost_ = false;
        ++self->graphics_generation_;
        write_log(self->log_, "the WebGL context is back: drawing again");
        return EM_TRUE;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
    LogSink log_;
    std::unique_ptr<Audio> audio_;
    std::vector<PointerEvent> pending_;  // arrived between two frames
    std::vector<std::uint8_t> row_;      // reused by read_pixels
    Size css_, drawable_;
    bool context_lost_;
    SafeArea safe_;
    double last_frame_ms_ = -1;
    bool mouse_down_ = false;
    bool still_ = false;
    bool fixed_step_;
    unsigned graphics_generation_ = 0;
};

}  // namespace

void web_frame_started(double timestamp_ms) {
    frame_stamp_ms = timestamp_ms;
}

bool web_page_still() {
    EmscriptenVisibilityChangeEvent status{};
    bool hidden = emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.hidden;
    bool still = hidden || web_page_covered();
    if (live_platform) live_platform->hold(still);
    return still;
}

std::unique_ptr<Platform> make_web(const Config& config, const LogSink& log, std::string& error) {
    // Sized first: a context made at the default 300 x 150 would reallocate its buffers at once.
    Size css, drawable;
    fit_canvas(css, drawable);
    EmscriptenWebGLContextAttributes attributes;
    garage_webgl_attributes(&attributes);
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        error = "this browser cannot give the game a WebGL context (error " + std::to_string(context) + ")";
        return nullptr;
    }
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        emscripten_webgl_destroy_context(context);
        error = "the WebGL context could not be made current";
        return nullptr;
    }
    // The page's context may be lost before the game starts (a phone short of
    // memory): the game starts and draws once it is given back. A lost
    // context has no attributes to read.
    bool lost = emscripten_is_webgl_context_lost(context);
    EmscriptenWebGLContextAttributes got;
    if (lost)
        write_log(log, "the WebGL context is lost: waiting for it to come back");
    else if (emscripten_webgl_get_context_attributes(context, &got) == EMSCRIPTEN_RESULT_SUCCESS &&
             (got.alpha != attributes.alpha || got.depth != attributes.depth ||
              got.stencil != attributes.stencil || got.antialias != attributes.antialias))
        write_log(log, "the page made the WebGL context with other attributes than the game asks for");
    std::unique_ptr<Audio> audio = make_openal_audio(log, config.mute);
    if (!audio) {
        write_log(log, "no audio device: playing silently");
        auto silent = std::make_unique<NullAudio>(log, [] { return emscripten_get_now() / 1000.0; });
        silent->set_muted(config.mute);
        audio = std::move(silent);
    }
    return std::make_unique<WebPlatform>(context, lost, css, drawable, log, std::move(audio),
                                         config.fixed_step);
}

}  // namespace platform
