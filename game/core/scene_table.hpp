// The seven scenes in their fixed order: the scene index is the build index by
// which a scene is loaded.
#pragma once

#include <string_view>

namespace game {

struct SceneEntry {
    int index;
    std::string_view script;   // scene script class, and its scene object's name
    std::string_view content;  // scene file in the built scenes folder; empty until the scene exists
};

inline constexpr SceneEntry kScenes[] = {
    {0, "MainMenu", "main_menu.json"},
    {1, "LiftCar", "lift.json"},
    {2, "RepairCar", "repair.json"},
    {3, "DiagnosticTest", "diagnostic.json"},
    {4, "ChooseTyre", "tyre_choice.json"},
    {5, "PaintCar", "paint.json"},
    {6, "End", "end.json"},
};

inline constexpr int kMainMenu = 0, kLiftCar = 1, kRepairCar = 2, kDiagnosticTest = 3, kChooseTyre = 4,
                     kPaintCar = 5, kEnd = 6;

}  // namespace game
