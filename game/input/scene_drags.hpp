// The drag rules of one scene: what its tools and its pipe do. The rows live
// in the folder of the scene that owns them; the drags read the rows of the
// scene being played. A scene without rules lets its drags only follow the
// finger and go back.
#pragma once

#include <span>

#include "game/input/pipe_drag.hpp"
#include "game/input/tool_drag.hpp"

namespace game {

struct SceneDrags {
    const ToolRules* tools = nullptr;
    std::span<const PipeRow> pipes;
};

// The rules of a scene index (defined with the scenes, in game/scenes/scene_drags.cpp).
SceneDrags scene_drags(int scene);

// Every object the rules look up.
void add_objects(ObjectNames& names, const SceneDrags& drags);

}  // namespace game
