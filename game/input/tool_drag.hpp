// The tool drag: a hand tool (sponge, brush, spray bottle, scissors) or a large
// tyre follows the finger, and every frame it is held it is tested against its
// target areas. Scrubbing fades an area's dirt until it is clean; a hit area
// acts on the first frame the tool is inside it. Finished areas call their
// task in the scene script. On release the tool goes back to where it was
// picked up. Which tool it is comes from the carrier's name (and, for the
// tyres, their tag); the rules themselves are the tables in tool_drag.cpp.
#pragma once

#include <string_view>

#include "game/input/drag_support.hpp"

namespace game {

class Drag final : public DragBehaviour<Drag> {
public:
    std::string_view type_name() const override { return "Drag"; }
    void touch_down(const eng::Touch& touch) override;
    void touch_held(const eng::Touch& touch) override;
    void touch_up(const eng::Touch& touch) override;

    // The first target area the tool's rules would work now (its latch is
    // set, or it needs none), in table order; empty when none would: where the
    // idle hand shows the tool going.
    static std::string_view next_area(const eng::SceneObject& tool, int scene_index);

private:
    // The finger on both axes, at the depth of screenPoint.
    eng::Vec3 finger_world(const eng::Touch& touch) const;
};

}  // namespace game
