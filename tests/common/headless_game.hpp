// The real game on the headless platform, with its behaviours, its scene table
// and the built assets: what the game tests, the app tests and the fuzz
// harnesses all play on.
#pragma once

#include <memory>
#include <string>

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "game/game.hpp"
#include "platform/platform.hpp"

namespace game_tests {

// The game's settings as a run without a window has them: the ads count frames.
inline game::Settings headless_settings(std::string ads = "nofill") {
    game::Settings settings;
    settings.ads = std::move(ads);
    settings.ads_on_frame_clock = true;
    return settings;
}

struct HeadlessGame {
    // With keep_platform_lines false the platform's own lines are dropped (a
    // fuzzer's millions of runs would pile them up).
    explicit HeadlessGame(platform::Config config = {}, bool keep_platform_lines = true,
                          const game::Settings& settings = headless_settings()) {
        std::string error;
        config.asset_root = GARAGE_ASSET_DIR;
        platform = platform::make_headless(
            config,
            [this, keep_platform_lines](const std::string& l) {
                if (keep_platform_lines) log.write(l);
            },
            error);
        log.set_echo(false);
        game::install(registry);
        world = std::make_unique<eng::World>(*platform, log, registry, GARAGE_ASSET_DIR);
        game::configure(*world, settings);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    eng::Log log;
    eng::BehaviourRegistry registry;
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<eng::World> world;
};

}  // namespace game_tests
