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

namespace app::testing {

class GameHost final : public ScenarioHost {
public:
    GameHost() {
        std::string error;
        platform::Config config;
        config.asset_root = GARAGE_ASSET_DIR;
        platform_ = platform::make_headless(
            config, [this](const std::string& l) { log.write(l); }, error);
        log.set_echo(false);
        game::install(registry_);
        world_ = std::make_unique<eng::World>(*platform_, log, registry_, GARAGE_ASSET_DIR);
        game::configure(*world_);
    }
    eng::World& world() override { return *world_; }
    platform::Platform& platform() { return *platform_; }
    bool step(const std::vector<platform::PointerEvent>& events) override {
        world_->frame(eng::fixed_frame_time(++frames_), events);
        platform_->audio().advance(1.0 / 60);
        return true;
    }
    bool screenshot(const std::string&, std::string&) override { return true; }
    int log_count(const std::string& fragment) const {
        int n = 0;
        for (auto& l : log.snapshot()) n += l.find(fragment) != std::string::npos;
        return n;
    }
    eng::Log log;

private:
    eng::BehaviourRegistry registry_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<eng::World> world_;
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
