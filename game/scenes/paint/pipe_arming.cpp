#include "game/scenes/paint/pipe_arming.hpp"

#include <nlohmann/json.hpp>

#include "engine/world.hpp"

namespace game {

// The pipe drag is looked up by its type name, so the paint shop builds before
// the drag behaviours exist; without one the pipe stays a plain picture.
void arm_pipe(Script& s, std::string_view pipe) {
    eng::SceneObject& o = s.obj(pipe);
    const eng::BehaviourRegistry& registry = s.world().registry();
    if (registry.has("Drag1")) s.world().add_behaviour(o, registry.create("Drag1", nlohmann::json()));
}

void disarm_pipe(Script& s, std::string_view pipe) {
    eng::SceneObject& o = s.obj(pipe);
    for (auto& b : o.behaviours())
        if (b->type_name() == "Drag1" && !b->removal_pending()) {
            s.world().remove_behaviour(*b);
            return;
        }
}

}  // namespace game
