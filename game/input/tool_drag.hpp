// The tool drag: a hand tool (sponge, brush, spray bottle, scissors) or a large
// tyre follows the finger, and every frame it is held it is tested against its
// target areas. Scrubbing fades an area's dirt until it is clean; a hit area
// acts on the first frame the tool is inside it. Finished areas call their
// task in the scene script. On release the tool goes back to where it was
// picked up. Which tool it is comes from the carrier's name (and, for the
// tyres, their tag); the rules themselves are the tables in tool_drag.cpp.
#pragma once

#include <string_view>

#include "engine/math.hpp"
#include "game/core/script.hpp"
#include "game/input/drag_support.hpp"

namespace game {

class Drag final : public Script {
public:
    eng::SceneObject* Rect1 = nullptr;  // scene content may set it; nothing reads it
    // Only its depth is used, as the depth of the finger conversion. Nothing assigns it.
    eng::Vec3 screenPoint{0, 0, 0};
    eng::Vec3 offset{0, 0, 0};  // tool position minus the finger's world point, taken at the press
    Notification ActionDownEvent, ActionMoveEvent, ActionUpEvent;
    // The x and y of the last pressed tool, shared by every tool drag (not the pipes').
    static inline eng::Vec2 setPosOnUP{0, 0};

    std::string_view type_name() const override { return "Drag"; }
    bool handles_touch() const override { return true; }
    void touch_down(const eng::Touch& touch) override;
    void touch_held(const eng::Touch& touch) override;
    void touch_up(const eng::Touch& touch) override;

private:
    eng::Vec3 finger_world(const eng::Touch& touch) const;
};

}  // namespace game
