// garage in the browser: the same App, one frame per browser frame callback.
// The page gives options as its address's parameters (index.html?scene=1,
// ?test-scene) and asks the running game questions through garage_query.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app.hpp"
#include "automation/query.hpp"
#include "cli.hpp"
#include "web/web_page.hpp"

// The page's own hooks (garage-page.js): the first frame is on the screen; the game cannot start.
// The bodies below are JavaScript.
// clang-format off
EM_JS(void, page_first_frame, (), {
    if (window.garage) window.garage.firstFrameShown();
});
EM_JS(void, page_failed, (const char* message), {
    if (window.garage) window.garage.failed(UTF8ToString(message));
});
EM_JS(void, page_banner_bottom, (float pixels), {
    if (window.garage) window.garage.bannerMoved(pixels);
});
// With --test-steps: true when the test waits for what the last step did.
EM_JS(int, page_step_awaited, (), {
    return window.garage && window.garage.stepAwaited() ? 1 : 0;
});
// clang-format on

namespace {

app::App* application = nullptr;  // lives as long as the page
bool first_frame_shown = false;
float banner_bottom = 0;  // what the page was told last
int steps_per_frame = 1;  // more for the page's tests (--test-steps)

// A bad option of the address is dropped, with a line saying why; the others are kept.
app::Options page_options(int argc, char** argv) {
    std::vector<std::string> notes;
    app::Options options = app::page_options(std::vector<std::string>(argv + 1, argv + argc), notes);
    for (const std::string& note : notes) emscripten_log(EM_LOG_WARN, "garage: %s", note.c_str());
    return options;
}

EM_BOOL run_frame(double timestamp_ms, void*) {
    platform::web_frame_started(timestamp_ms);
    // A hidden page may still get a few (throttled) frames, and a covered one
    // gets them all: no game time passes in them. The first frame is drawn
    // whatever the page shows, so that the loading screen can go; the game
    // does not start before it can be seen (the context may be lost).
    if (first_frame_shown ? platform::web_page_still() : !application->platform().can_render())
        return EM_TRUE;
    // A test that waits for a moment sees the frame it happens in, not one a few steps on.
    // (One step, the page's own pace, has nothing to stop.)
    bool (*awaited)() = [] { return page_step_awaited() != 0; };
    if (!application->frame(steps_per_frame, steps_per_frame > 1 ? awaited : nullptr)) return EM_FALSE;
    // The page keeps its sound button below the banner's band.
    if (float bottom = application->world().camera().band_bottom(); bottom != banner_bottom) {
        banner_bottom = bottom;
        page_banner_bottom(bottom);
    }
    if (!first_frame_shown && application->frames_drawn() > 0) {
        first_frame_shown = true;
        page_first_frame();
    }
    return EM_TRUE;
}

}  // namespace

// The page's query hook: {"value": ...} with a number, true/false or text, or
// {"error": "..."} when the query cannot be answered. The text stays valid
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* garage_query(const char* text) {
    static std::string reply;
    nlohmann::json answer;
    std::string error;
    if (!application) {
        answer["error"] = "the game has not started";
    } else if (auto value = app::evaluate_query(application->world(), text ? text : "", error)) {
        std::visit([&](const auto& v) { answer["value"] = v; }, *value);
    } else {
        answer["error"] = error;
    }
    // Text from a scene file could be anything: replace what is not UTF-8 rather than throw.
    reply = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return reply.c_str();
}

// The page's scene hook, as a scenario's `scene N`: tools and tests start a
// scene in a game that began at the menu (with its ad controller). 1 when the
// scene exists and loads at the end of the frame.
extern "C" EMSCRIPTEN_KEEPALIVE int garage_load_scene(int index) {
    if (!application || !application->world().has_scene(index)) return 0;
    application->world().load_scene(index);
    return 1;
}

// The page's sound button and M key: on or off, for the whole game.
extern "C" EMSCRIPTEN_KEEPALIVE void garage_set_sound(int on) {
    if (application) application->platform().audio().set_muted(on == 0);
}

int main(int argc, char** argv) {
    app::Options options = page_options(argc, argv);
    // Where the page's data package puts the built assets (the test scene's apart).
    options.asset_root = options.test_scene ? "/test-assets" : "/assets";

    steps_per_frame = std::max(1, options.test_steps);
    application = new app::App();
    std::string error;
    if (!application->init(options, error)) {
        page_failed(error.c_str());
        delete application;
        application = nullptr;
        return 1;
    }
    emscripten_request_animation_frame_loop(run_frame, nullptr);
    return 0;
}
