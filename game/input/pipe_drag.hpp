// The pipe drag: the player pulls a pipe up and down with a finger and it
// springs back to where it was pressed when the finger lifts. The first press
// after its scene script has armed it starts that scene's pipe action.
#pragma once

#include <string_view>

#include "engine/math.hpp"
#include "game/core/script.hpp"
#include "game/input/drag_support.hpp"

namespace game {

class Drag1 final : public Script {
public:
    eng::SceneObject* Rect1 = nullptr;  // scene content may set it; nothing reads it
    // The finger is converted at this screen x and depth, so only its height
    // reaches the pipe. Nothing assigns it: (0, 0, 0).
    eng::Vec3 screenPoint{0, 0, 0};
    eng::Vec3 offset{0, 0, 0};  // pipe position minus the finger's world point, taken at the press
    Notification ActionDownEvent, ActionMoveEvent, ActionUpEvent;
    // The x and y of the last pressed pipe, shared by every pipe drag.
    static inline eng::Vec2 setPosOnUP{0, 0};

    std::string_view type_name() const override { return "Drag1"; }
    bool handles_touch() const override { return true; }
    void touch_down(const eng::Touch& touch) override;
    void touch_held(const eng::Touch& touch) override;
    void touch_up(const eng::Touch& touch) override;

private:
    eng::Vec3 finger_world(const eng::Touch& touch) const;
};

}  // namespace game
