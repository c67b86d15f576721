// What the child chose for the car: its paint and its wheels, read from the
// game-state flags. The paint shop puts the chosen wheels on, the end scene
// both.
#pragma once

#include <span>
#include <string_view>

#include "game/core/game_manager.hpp"

namespace game {

// A game-state flag and the image it shows.
struct FlagImage {
    bool GameManager::*flag;
    std::string_view image;
};

// The image of the last row whose flag is set (the scenes set one at most);
// empty when none is.
std::string_view chosen_image(std::span<const FlagImage> rows);

// The chosen wheel design's image (an image of the end scene's collection,
// which the paint shop borrows), or empty when none was chosen: the car then
// keeps the worn wheels its scene gives it.
std::string_view chosen_wheel_image();

class Script;
// Puts the chosen design on both wheels of the script's car; with none chosen
// they keep the image they have.
void wear_chosen_wheels(Script& script, std::string_view wheel1, std::string_view wheel2);

}  // namespace game
