// The game on the headless platform, with its own behaviours and the built
// images and sounds, made once for a fuzz harness and kept for its life.
#pragma once

#include <memory>
#include <string>

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "game/game.hpp"
#include "platform/platform.hpp"

namespace fuzz {

struct Game {
    eng::Log log;
    eng::BehaviourRegistry registry;
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<eng::World> world;

    Game() {
        std::string error;
        platform::Config config;
        config.asset_root = GARAGE_ASSET_DIR;
        platform = platform::make_headless(
            config, [](const std::string&) {}, error);
        log.set_echo(false);
        game::install(registry);
        world = std::make_unique<eng::World>(*platform, log, registry, GARAGE_ASSET_DIR);
        game::configure(*world);
    }
};

}  // namespace fuzz
