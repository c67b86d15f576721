// What the web page takes from outside: its address's parameters, turned into
// options (the page makes "--key=value" of each "key=value" between '&'), and
// the text of the page's query hook, asked of the running game. The input's
// first line is the address's query, the rest the question.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "automation/query.hpp"
#include "cli.hpp"
#include "fuzz_game.hpp"

namespace {

fuzz::Game* game_world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game_world = new fuzz::Game();
    // Questions are asked of the lift scene a second in.
    game_world->world->load_scene_now(1);
    for (int i = 1; i <= 60; ++i) game_world->world->frame(eng::fixed_frame_time(i), {});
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
    // What the page starts with: every option it drops says so, and none of them asks for those either.
    std::vector<std::string> notes;
    app::Options page = app::page_options(args, notes);
    if (!page.scenario.empty() || !page.screenshot_dir.empty() || page.headless) std::abort();
    if (notes.size() > args.size()) std::abort();

    std::string error;
    app::evaluate_query(*game_world->world, std::string(question), error);
    return 0;
}
