// The real game, headless on the fixed step, as a host the scenario runner can
// drive: walkthroughs and scenario text play on it exactly as in autoplay.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "automation/runner.hpp"
#include "automation/scenario.hpp"
#include "cli.hpp"
#include "engine/world.hpp"
#include "game/game.hpp"
#include "tests/common/headless_game.hpp"

namespace app::testing {

class GameHost final : public ScenarioHost, public game_tests::HeadlessGame {
public:
    explicit GameHost(const game::Settings& settings = game_tests::headless_settings())
        : HeadlessGame({}, true, settings) {}
    eng::World& world() override { return *HeadlessGame::world; }
    bool step(const std::vector<platform::PointerEvent>& events) override {
        // A frame under a full-screen ad passes no game time, as in the game.
        if (!HeadlessGame::world->frame(eng::fixed_frame_time(frames_ + 1), events)) return true;
        ++frames_;
        platform->audio().advance(1.0 / 60);
        return true;
    }
    bool screenshot(const std::string&, std::string&) override { return true; }
    int log_count(const std::string& fragment) const {
        int n = 0;
        for (auto& l : log.snapshot()) n += l.find(fragment) != std::string::npos;
        return n;
    }

private:
    std::int64_t frames_ = 0;
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scene's walkthrough as shipped beside its content ("repair" for repair.walk).
inline std::string walkthrough(const std::string& scene) {
    return read_file(std::string(GARAGE_ASSET_DIR) + "/scenes/" + scene + ".walk");
}

// The options of the game started headless at one scene on a screen of this size.
inline Options scene_on_screen(int scene, int width, int height) {
    Options options;
    options.headless = true;
    options.scene = scene;
    options.width = width;
    options.height = height;
    options.asset_root = GARAGE_ASSET_DIR;
    return options;
}

// A scene's walkthrough by its content file ("repair.json"), its screenshot lines left out.
inline Scenario walk_without_pictures(const std::string& content) {
    Scenario walk = parse_scenario(walkthrough(content.substr(0, content.rfind('.'))));
    std::erase_if(walk.lines, [](const ScenarioLine& l) {
        return l.command && l.command->kind == CommandKind::Screenshot;
    });
    return walk;
}

}  // namespace app::testing
