#include "app.hpp"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "automation/scenario.hpp"
#include "engine/renderer.hpp"
#include "engine/texts.hpp"
#include "game/game.hpp"
#ifdef GARAGE_WITH_TEST_SCENE
#include "test_scene.hpp"
#endif

namespace app {

App::App() = default;

App::~App() {
    // The renderer's textures and the world's voices go before the platform's context and device.
    renderer_.reset();
    world_.reset();
}

bool App::init(const Options& options, std::string& error) {
    options_ = options;
    if (options_.asset_root.empty())
        options_.asset_root = options_.test_scene ? default_test_asset_root() : default_asset_root();

    platform::Config config;
    config.width = options_.width;
    config.height = options_.height;
    config.fullscreen = options_.fullscreen;
    config.mute = options_.mute;
    config.offscreen_render = options_.headless && options_.offscreen_render;
    config.fixed_step = options_.test_steps > 0;
    config.asset_root = options_.asset_root;
    auto sink = [this](const std::string& line) { log_.write(line); };
#ifdef __EMSCRIPTEN__
    platform_ = platform::make_web(config, sink, error);
#else
    platform_ = options_.headless ? platform::make_headless(config, sink, error)
                                  : platform::make_sdl(config, sink, error);
#endif
    if (!platform_) return false;

    if (platform_->can_render()) {
        renderer_ = std::make_unique<eng::Renderer>();
        if (!renderer_->init(error)) {
            error = "the renderer could not start: " + error;
            return false;
        }
        renderer_->set_statistics(false);  // the game never reads what was drawn
    }
    if (!options_.screenshot_dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.screenshot_dir, ec);
        if (ec) {
            error = "cannot make the screenshot folder \"" + options_.screenshot_dir + "\": " + ec.message();
            return false;
        }
    }

#ifdef GARAGE_WITH_TEST_SCENE
    if (options_.test_scene) {
        testscene::install(registry_);
    } else {
        game::install(registry_);
    }
#else
    if (options_.test_scene) {
        error = "this build has no test scene (it is built with -DGARAGE_TEST_SCENE=ON)";
        return false;
    }
    game::install(registry_);
#endif
    world_ = std::make_unique<eng::World>(*platform_, log_, registry_, options_.asset_root);
    if (options_.test_scene) {
#ifdef GARAGE_WITH_TEST_SCENE
        testscene::configure(*world_);
#endif
    } else {
        game::Settings settings;
        // Headless runs keep the game's own timelines: no ad ever covers them unless asked.
        settings.ads = !options_.ads.empty() ? options_.ads : (options_.headless ? "nofill" : "fill");
        settings.seed = options_.seed.value_or(1);
        // Headless, the ads answer on the game's own step: the same frames on every machine.
        settings.ads_on_frame_clock = options_.headless;
        // A new question at every start where people play; the same one headless or with --seed.
        settings.gate_seed = options_.headless || options_.seed ? settings.seed : std::random_device{}();
        game::configure(*world_, settings);
    }
    if (options_.seed) world_->random().reseed(*options_.seed);
    choose_language();

    int scene = options_.scene.value_or(0);
    if (!world_->has_scene(scene)) {
        error = "there is no scene " + std::to_string(scene);
        return false;
    }
    std::string refused;
    if (!world_->load_scene_now(scene, &refused)) {
        error = "scene " + std::to_string(scene) + " was refused: " + refused;
        return false;
    }
    return true;
}

void App::choose_language() {
    if (options_.test_scene) return;
    // Scenarios and autoplay check the game's own English words, whatever the
    // machine's language: another language only when asked for.
    const bool scripted = options_.headless || !options_.scenario.empty() || options_.autoplay;
    std::vector<std::string> wanted;
    if (!options_.lang.empty())
        wanted.push_back(options_.lang);
    else if (!scripted)
        wanted = platform_->preferred_languages();
    const std::string texts = options_.asset_root + "/texts";
    std::string code = eng::match_language(wanted, eng::text_languages(texts));
    if (code.empty()) {
        if (!options_.lang.empty())
            log_.write("language \"" + options_.lang + "\" is not one the game speaks: English");
        code = "en";
    }
    std::string error;
    if (!world_->set_language(code, error)) log_.write("the texts cannot be read (" + error + "): English");
}

void App::advance(const std::vector<platform::PointerEvent>& events, bool fixed) {
    // The camera maps window coordinates, the ones pointer events use.
    platform::Size window = platform_->window_size();
    if (window.width > 0 && window.height > 0) {
        world_->camera().screen_width = window.width;
        world_->camera().screen_height = window.height;
    }
    platform::SafeArea safe = platform_->safe_area();
    world_->camera().safe = {safe.left, safe.top, safe.right, safe.bottom};
    ++frame_number_;
    // Game time in whole ticks: from the count of game frames on the fixed
    // step, summed per frame in a window; never an accumulated float. A frame
    // in which a full-screen ad covers the game is no game frame: time stays.
    double seconds = platform_->frame_seconds();
    eng::Ticks next = fixed ? eng::fixed_frame_time(game_frames_ + 1) : now_ + eng::to_ticks(seconds);
    if (!world_->frame(next, events, seconds)) return;
    ++game_frames_;
    platform_->audio().advance(eng::to_seconds(next - now_));
    now_ = next;
}

void App::draw() {
    eng::Camera camera = world_->camera();
    platform::Size drawable = platform_->drawable_size();
    if (drawable.width > 0 && drawable.height > 0 && camera.screen_width > 0 && camera.screen_height > 0) {
        // The safe area comes in window units: the same share of the drawable.
        float sx = float(drawable.width) / camera.screen_width,
              sy = float(drawable.height) / camera.screen_height;
        camera.safe = {camera.safe.left * sx, camera.safe.top * sy, camera.safe.right * sx,
                       camera.safe.bottom * sy};
        camera.band *= sy;
        camera.screen_width = drawable.width;
        camera.screen_height = drawable.height;
    }
    world_->render(*renderer_, camera);
}

bool App::scene_picture_due() const {
    return !options_.screenshot_dir.empty() && world_->scene_loads() != pictured_loads_;
}

void App::take_scene_picture() {
    pictured_loads_ = world_->scene_loads();
    std::string name =
        "scene" + std::to_string(world_->scene_index()) + "-" + std::to_string(pictured_loads_) + ".png";
    std::string error;
    if (!write_picture((std::filesystem::path(options_.screenshot_dir) / name).string(), error))
        log_.write(error);
}

// The renderer on the context there is now: made when the first context
// comes (a page's may be lost before the game starts), made again after each
// loss, and tried again every frame after a failed start (a context lost
// again while the renderer starts on it fails every call, and its lost event
// comes only later).
bool App::graphics_ready() {
    if (!renderer_) {
        if (!platform_->can_render()) return false;
        renderer_ = std::make_unique<eng::Renderer>();
    } else if (renderer_->has_context() && platform_->graphics_generation() == graphics_generation_) {
        return true;
    } else {
        // What the last context held, or what a failed start left half made, is gone.
        renderer_->forget_context();
        world_->images().forget_textures();
    }
    graphics_generation_ = platform_->graphics_generation();
    std::string error;
    if (renderer_->init(error)) {
        if (renderer_failing_) log_.write("the renderer started again");
        renderer_failing_ = false;
        return true;
    }
    if (!renderer_failing_) log_.write("the renderer could not start again: " + error + " (trying again)");
    renderer_failing_ = true;
    return false;
}

// Draws when a window shows the frame or a picture of a new scene is due.
void App::finish_frame() {
    bool picture = scene_picture_due();
    if (!platform_->can_render() || !graphics_ready()) return;
    if (options_.headless && !picture) return;
    draw();
    if (picture) take_scene_picture();
    platform_->present();
    ++frames_drawn_;
}

bool App::frame(int steps, bool (*enough)()) {
    events_.clear();
    if (!platform_->poll(events_)) return false;
    for (int i = 0; i < steps; ++i) {
        advance(events_, platform_->fixed_step());
        // What the fingers did since the last frame reaches the first step only.
        events_.clear();
        if (enough && enough()) break;
    }
    finish_frame();
    return true;
}

bool App::step(const std::vector<platform::PointerEvent>& injected) {
    // The platform is still polled (a window must answer its events and may be
    // closed), but only the injected fingers reach the game.
    events_.clear();
    if (!platform_->poll(events_)) return false;
    if (options_.autoplay && world_->covered()) {
        close_covering_ad();
        return true;
    }
    advance(injected, true);
    finish_frame();
    if (!options_.headless) keep_real_time();
    return true;
}

// Autoplay plays as a child whose parent sits beside: a full-screen ad is
// looked at for a moment and then closed with its close button.
void App::close_covering_ad() {
    using Kind = platform::PointerEvent::Kind;
    std::vector<platform::PointerEvent> fingers;
    constexpr int kLookFrames = 60;
    if (++covered_frames_ >= kLookFrames) {
        const auto& layers = world_->screen_layers();
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)  // the topmost first
            if (auto p = (*it)->close_point()) {
                eng::Vec2 s = world_->camera().world_to_screen(*p);
                Kind kind = covered_frames_ == kLookFrames ? Kind::Down : Kind::Up;
                fingers.push_back({kind, 0, s.x, s.y});
                break;
            }
        if (covered_frames_ > kLookFrames) covered_frames_ = 0;
    }
    advance(fingers, true);
    finish_frame();
    // Game time stands still, so the clock that paces a window cannot: wait a frame.
    if (!options_.headless) std::this_thread::sleep_for(std::chrono::microseconds(eng::fixed_frame_time(1)));
}

// In a window the fixed step is held to the wall clock, so that a scenario can
// be watched and its sounds (which play in real time) last as long as its frames.
void App::keep_real_time() {
    using namespace std::chrono;
    auto game_time = microseconds(now_);  // ticks are microseconds
    auto wall = steady_clock::now();
    // Behind by more than a frame (a picture was written, the machine stalled):
    // start counting from here instead of rushing frames to catch up.
    if (!paced_from_ || wall - (*paced_from_ + game_time) > microseconds(eng::fixed_frame_time(1)))
        paced_from_ = wall - game_time;
    std::this_thread::sleep_until(*paced_from_ + game_time);
}

bool App::write_picture(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> rgba;
    platform::Size size;
    if (!platform_->read_pixels(rgba, size)) {
        error = "could not read the picture for " + path;
        return false;
    }
    std::filesystem::path p(path);
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (!eng::write_png(path, rgba, size.width, size.height)) {
        error = "could not write " + path;
        return false;
    }
    std::cout << "screenshot: " << escape_controls(path) << std::endl;
    return true;
}

bool App::screenshot(const std::string& file, std::string& error) {
    if (!platform_->can_render() || !graphics_ready()) {
        error = "no picture can be made here (headless without an offscreen context)";
        return false;
    }
    std::filesystem::path path(file);
    if (!options_.screenshot_dir.empty()) path = std::filesystem::path(options_.screenshot_dir) / path;
    draw();
    bool ok = write_picture(path.string(), error);
    if (!options_.headless) platform_->present();
    return ok;
}

}  // namespace app
