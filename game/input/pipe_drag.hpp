// The pipe drag: the player pulls a pipe up and down with a finger and it
// springs back to where it was pressed when the finger lifts. The first press
// after its scene script has armed it starts that scene's pipe action.
#pragma once

#include <string_view>

#include "game/input/drag_support.hpp"

namespace game {

// Its return place, Drag1::setPosOnUP, is its own: a tool's press leaves it alone.
class Drag1 final : public DragBehaviour<Drag1> {
public:
    std::string_view type_name() const override { return "Drag1"; }
    void touch_down(const eng::Touch& touch) override;
    void touch_held(const eng::Touch& touch) override;
    void touch_up(const eng::Touch& touch) override;

private:
    // The finger converted at the screen x and depth of screenPoint: only its
    // height reaches the pipe, which keeps its x and depth while dragged.
    eng::Vec3 finger_world(const eng::Touch& touch) const;
};

}  // namespace game
