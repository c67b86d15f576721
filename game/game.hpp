// What the application needs to know of the game: the behaviour types scene
// content may name, and the scene table.
#pragma once

#include <cstdint>
#include <string>

namespace eng {
class BehaviourRegistry;
class World;
}  // namespace eng

namespace game {

// Registers every scene script, effect and helper behaviour by its type name.
void install(eng::BehaviourRegistry& registry);
// How the game is set up for one run.
struct Settings {
    // What the offline test network answers: "fill", "nofill", "slow" or "flaky".
    std::string ads = "nofill";
    std::uint64_t seed = 1;  // the test network's own generator (flaky answers)
    // The test network counts its delays in frames, not wall time: a run
    // without a window then has the same answers at the same frames every time.
    bool ads_on_frame_clock = false;
    // The grown-ups' question's own generator. Where people play it must differ
    // from run to run, or the first question (and where its keys are) would be
    // the same at every start, there for a child to learn by watching.
    std::uint64_t gate_seed = 1;
};

// Gives the world the content file of each scene index that exists, and the
// advertising networks the game talks to.
void configure(eng::World& world, const Settings& settings = {});

}  // namespace game
