// The game on the headless platform, with its own behaviours and the built
// images and sounds, made once for a fuzz harness and kept for its life.
#pragma once

#include "tests/common/headless_game.hpp"

namespace fuzz {

struct Game : game_tests::HeadlessGame {
    Game() : HeadlessGame({}, false) {}
};

}  // namespace fuzz
