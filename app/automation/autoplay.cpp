#include "automation/autoplay.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app.hpp"
#include "automation/runner.hpp"
#include "automation/scenario.hpp"
#include "engine/world.hpp"
#include "game/core/scene_table.hpp"
#include "game/help/walk_steps.hpp"

namespace app {
namespace {

const game::SceneEntry* scene_entry(int index) {
    for (const auto& s : game::kScenes)
        if (s.index == index && !s.content.empty()) return &s;
    return nullptr;
}

}  // namespace

int run_autoplay(App& app) {
    return run_autoplay(app, !app.options().screenshot_dir.empty());
}

int run_autoplay(ScenarioHost& host, bool pictures) {
    eng::World& world = host.world();
    for (;;) {
        int index = world.scene_index();
        const game::SceneEntry* scene = scene_entry(index);
        if (!scene) {
            std::cerr << "autoplay: scene " << index << " has no content\n";
            return 1;
        }
        std::string path = game::walkthrough_path(world, index);
        std::ifstream in(path);
        if (!in) {
            std::cerr << "autoplay: no walkthrough for scene " << index << " (" << path << ")\n";
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        Scenario walk = parse_scenario(text.str());
        // Pictures of the tasks are taken only when a picture folder was given.
        if (!pictures)
            std::erase_if(walk.lines, [](const ScenarioLine& l) {
                return l.command && l.command->kind == CommandKind::Screenshot;
            });

        // A child's way through the scene: the walkthrough waits for what the
        // game shows (until ...) rather than for fixed times.
        std::ostringstream lines;
        ScenarioRunner runner(host, lines);
        auto wall_start = std::chrono::steady_clock::now();
        eng::Ticks game_start = world.now();
        RunResult result = runner.run(walk);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        // Game time counts only the frames in which it ran; the others an ad covered.
        double game_time = eng::to_seconds(world.now() - game_start);
        double covered = std::max(0.0, static_cast<double>(runner.frames()) / 60.0 - game_time);
        if (result.stopped) return 0;  // the window was closed
        std::printf("autoplay: scene %d %.*s: %.2f s game time, %.2f s covered by ads, %.3f s wall time\n",
                    index, static_cast<int>(scene->script.size()), scene->script.data(), game_time, covered,
                    wall);
        std::fflush(stdout);
        if (result.failed > 0) {
            std::cerr << lines.str() << "autoplay: the walkthrough of scene " << index
                      << " did not get through\n";
            return 1;
        }
        if (index == game::kEnd) {
            std::printf("autoplay: reached the end scene\n");
            return 0;
        }
        if (world.scene_index() == index) {
            // The walkthrough asked for the next scene, which does not exist yet.
            std::printf("autoplay: reached scene %d %.*s, the last scene that exists\n", index,
                        static_cast<int>(scene->script.size()), scene->script.data());
            return world.has_scene(index + 1) ? 1 : 0;
        }
    }
}

}  // namespace app
