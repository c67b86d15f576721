// The application: the platform, the world and the renderer, one whole frame
// at a time. It never owns the main loop: the desktop and headless mains call
// frame() until it returns false; the web build calls it from the browser.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/host.hpp"
#include "cli.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"

namespace eng {
class Renderer;
}

namespace app {

class App final : public ScenarioHost {
public:
    App();
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the platform (a window, or headless), makes the world and loads the
    // start scene. False with error when any of it cannot be done.
    bool init(const Options& options, std::string& error);

    // One whole frame: input, game time, the world's frame, audio, drawing,
    // pictures, present. False once the user asked to quit. With steps > 1 the
    // world runs up to that many frames before the one drawing (the page's
    // tests), fewer when enough() says so after one of them.
    bool frame(int steps = 1, bool (*enough)() = nullptr);

    // One frame on the fixed step with these events instead of the platform's
    // (automation). Draws only when a window exists or a picture is due.
    bool step(const std::vector<platform::PointerEvent>& injected) override;
    // Draws the current state and writes it as a PNG (relative to the
    // screenshot folder when one was given). Prints the path.
    bool screenshot(const std::string& file, std::string& error) override;

    eng::World& world() override { return *world_; }
    platform::Platform& platform() { return *platform_; }
    eng::Log& log() { return log_; }
    const Options& options() const { return options_; }
    std::int64_t frames() const { return frame_number_; }
    // Frames drawn and shown: none while the platform cannot draw yet.
    std::int64_t frames_drawn() const { return frames_drawn_; }

private:
    void advance(const std::vector<platform::PointerEvent>& events, bool fixed);
    // Draws the world into the back buffer.
    void draw();
    // The language of the words: --lang, else the system's (English for scripted runs).
    void choose_language();
    bool write_picture(const std::string& path, std::string& error);
    bool scene_picture_due() const;
    void take_scene_picture();
    void finish_frame();
    // False while there is no renderer able to draw on the platform's context.
    bool graphics_ready();
    void keep_real_time();
    void close_covering_ad();

    Options options_;
    eng::Log log_;
    eng::BehaviourRegistry registry_;
    // Declared before the world and the renderer, which use it: destroyed after them.
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<eng::World> world_;
    std::unique_ptr<eng::Renderer> renderer_;
    std::vector<platform::PointerEvent> events_;
    std::int64_t frame_number_ = 0;
    std::int64_t game_frames_ = 0;  // frames in which game time passed
    int covered_frames_ = 0;        // autoplay: frames an ad has covered the game
    eng::Ticks now_ = 0;
    std::uint64_t pictured_loads_ = 0;  // scene loads already pictured
    unsigned graphics_generation_ = 0;
    bool renderer_failing_ = false;  // said once in the log until it starts again
    std::int64_t frames_drawn_ = 0;
    // Wall-clock moment of game time 0 for a scenario in a window.
    std::optional<std::chrono::steady_clock::time_point> paced_from_;
};

}  // namespace app
