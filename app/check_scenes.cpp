// check_scenes ASSETS FILE...: every scene file through the game's own loader,
// against the built assets (images, sounds) and the game's behaviours. The
// build runs it over every shipped scene, so that the game can never refuse
// a scene of its own; each refusal is printed as the loader words it.
#include <cstdio>
#include <string>

#include "engine/content.hpp"
#include "engine/log.hpp"
#include "engine/printable.hpp"
#include "engine/world.hpp"
#include "game/game.hpp"
#include "platform/platform.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: check_scenes ASSETS FILE...\n");
        return 2;
    }
    std::string assets = argv[1], error;
    eng::Log log;
    log.set_echo(false);
    platform::Config config;
    config.asset_root = assets;
    auto platform = platform::make_headless(
        config, [&log](const std::string& l) { log.write(l); }, error);
    if (!platform) {
        std::fprintf(stderr, "check_scenes: %s\n", error.c_str());
        return 2;
    }
    eng::BehaviourRegistry registry;
    game::install(registry);
    eng::World world(*platform, log, registry, assets);
    game::configure(world);
    int refused = 0;
    for (int i = 2; i < argc; ++i) {
        eng::SceneContent content;
        if (!eng::read_scene_content(argv[i], world, content, error)) {
            std::fprintf(stderr, "%s: error: %s\n", eng::escape_controls(argv[i]).c_str(), error.c_str());
            ++refused;
        }
    }
    if (refused) std::fprintf(stderr, "check_scenes: %d of %d scene files refused\n", refused, argc - 2);
    return refused ? 1 : 0;
}
