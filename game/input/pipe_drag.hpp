// The pipe drag: the player pulls a pipe up and down with a finger and it
// springs back to where it was pressed when the finger lifts. The first press
// after its scene script has armed it starts that scene's pipe action (a
// PipeRow of the scene, in its scene folder, read through scene_drags()).
#pragma once

#include <span>
#include <string_view>

#include "game/core/game_manager.hpp"
#include "game/core/object_names.hpp"
#include "game/input/drag_support.hpp"

namespace game {

// Its return place, Drag1::setPosOnUP, is its own: a tool's press leaves it alone.
class Drag1 final : public DragBehaviour<Drag1> {
public:
    std::string_view type_name() const override { return "Drag1"; }
    void touch_down(const eng::Touch& touch) override;
    void touch_held(const eng::Touch& touch) override;
    void touch_up(const eng::Touch& touch) override;
};

// A pipe of a scene and what a press on it does.
struct PipeRow {
    std::string_view pipe;
    // Pause keeps the pipe's tweens to resume; Stop ends its pulse.
    enum class Tweens { Pause, Stop } tweens;
    bool GameManager::*armed;  // one-shot latch: the press that finds it true starts the action
    std::string_view action;   // of the scene script
};

// The pipe itself.
void add_objects(ObjectNames& names, std::span<const PipeRow> pipes);

}  // namespace game
