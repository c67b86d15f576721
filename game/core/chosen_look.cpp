/*
 * Turns the state record's tyre flags into an image name by scanning a table, then hands that name
 * to a script for both wheels; nothing here writes the flags.
 */
#include "game/core/chosen_look.hpp"

#include "game/core/script.hpp"

namespace game {
namespace {

// A new tyre flag needs its own row here, or choosing it leaves the wheels unchanged.
constexpr FlagImage kWheelImages[] = {
    {&GameManager::tyre1, "01 3"},  {&GameManager::tyre2, "02 2"}, {&GameManager::tyre3, "03 2"},
    {&GameManager::tyre4, "04 3"},  {&GameManager::tyre5, "05 2"}, {&GameManager::tyre6, "06 1"},
    {&GameManager::tyre7, "07 1"},  {&GameManager::tyre8, "08 1"}, {&GameManager::tyre9, "09 1"},
    {&GameManager::tyre10, "10 1"}, {&GameManager::tyre11, "11"},  {&GameManager::tyre12, "12"},
    {&GameManager::tyre13, "13"},   {&GameManager::tyre14, "14"},  {&GameManager::tyre15, "15"},
    {&GameManager::tyre16, "16"},   {&GameManager::tyre17, "17"},  {&GameManager::tyre18, "18"},
};

}  // namespace

std::string_view chosen_image(std::span<const FlagImage> rows) {
    const GameManager& state = *GameManager::Instance();
    std::string_view chosen;
    // No break on a match: with tyre2 and tyre5 both set, tyre5's later row wins and gives "05 2".
    for (const FlagImage& row : rows)
        if (state.*row.flag) chosen = row.image;
    return chosen;
}

std::string_view chosen_wheel_image() {
    return chosen_image(kWheelImages);
}

void wear_chosen_wheels(Script& script, std::string_view wheel1, std::string_view wheel2) {
    std::string_view wheel = chosen_wheel_image();
    if (wheel.empty()) return;
    script.image(wheel1, wheel);
    script.image(wheel2, wheel);
}

}  // namespace game
