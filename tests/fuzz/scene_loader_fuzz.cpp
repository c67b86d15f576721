// The scene loader fed arbitrary bytes as a scene file, with the game's own
// behaviours and the built images; a scene it accepts is built and played
// for a few frames with a finger on the screen, so that what the loader lets
// through is also what the systems survive.
#include <cstdint>
#include <string_view>

#include "fuzz_game.hpp"

namespace {

fuzz::Game* game_world = nullptr;
eng::Ticks now = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game_world = new fuzz::Game();  // lives as long as the process: the fuzzer never returns
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Game& g = *game_world;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!g.world->load_scene_text(text, "fuzz.json", 1)) return 0;
    using Kind = platform::PointerEvent::Kind;
    const Kind kinds[] = {Kind::Down, Kind::Move, Kind::Move, Kind::Up};
    for (int f = 0; f < 8; ++f) {
        now += eng::fixed_frame_time(1);
        float x = static_cast<float>(f * 97 % 1280), y = static_cast<float>(f * 53 % 720);
        g.world->frame(now, {{kinds[f % 4], 0, x, y}});
    }
    g.log.clear();
    return 0;
}
