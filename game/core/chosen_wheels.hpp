// The wheels the child chose in the tyre scene, as the car wears them from
// then on: the paint shop and the end scene put them on both wheels.
#pragma once

#include <string_view>

namespace game {

// The chosen design's image (an image of the end scene's collection, which the
// paint shop borrows), or empty when no design was chosen: the car then keeps
// the worn wheels its scene gives it.
std::string_view chosen_wheel_image();

class Script;
// Puts the chosen design on both wheels of the script's car; with none chosen
// they keep the image they have.
void wear_chosen_wheels(Script& script, std::string_view wheel1, std::string_view wheel2);

}  // namespace game
