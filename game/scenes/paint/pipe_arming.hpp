// The paint pipe's drag, put on when a colour is chosen and taken off when the
// paint has been applied.
#pragma once

#include <string_view>

#include "game/core/script.hpp"

namespace game {

void arm_pipe(Script& script, std::string_view pipe);
void disarm_pipe(Script& script, std::string_view pipe);

}  // namespace game
