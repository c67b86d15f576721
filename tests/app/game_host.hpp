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

}  // namespace app::testing
