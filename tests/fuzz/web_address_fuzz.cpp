// What the web page takes from outside: its address's parameters, turned into
// options (the page makes "--key=value" of each "key=value" between '&'), and
// the text of the page's query hook, asked of the running game. The input's
// first line is the address's query, the rest the question.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/query.hpp"
#include "cli.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "game/game.hpp"
#include "platform/platform.hpp"

namespace {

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
        world->load_scene_now(1);
        for (int i = 1; i <= 60; ++i) world->frame(eng::fixed_frame_time(i), {});
    }
};

Game* game_world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game_world = new Game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view address = input.substr(0, input.find('\n'));
    std::string_view question = address.size() < input.size() ? input.substr(address.size() + 1) : "";

    std::vector<std::string> args;
    for (std::size_t from = 0; from <= address.size();) {
        std::size_t amp = address.find('&', from);
        std::string_view part =
            address.substr(from, amp == std::string_view::npos ? std::string_view::npos : amp - from);
        if (!part.empty()) args.push_back("--" + std::string(part));
        if (amp == std::string_view::npos) break;
        from = amp + 1;
    }
    std::vector<std::string> ignored;
    std::vector<std::string> kept = app::page_arguments(args, ignored);
    if (kept.size() + ignored.size() != args.size()) std::abort();
    app::CommandLine cl = app::parse_command_line(kept);
    // No page option can ask for a scenario, a picture folder or headless running.
    if (cl.action == app::CommandLine::Action::Run &&
        (!cl.options.scenario.empty() || !cl.options.screenshot_dir.empty() || cl.options.headless))
        std::abort();

    std::string error;
    app::evaluate_query(*game_world->world, std::string(question), error);
    return 0;
}
