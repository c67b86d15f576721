/*
 * Looks the nozzle up by id on each update and copies its x and y, while the emitter keeps its own
 * z.
 */
#include "game/scenes/paint/nozzle_follow.hpp"

namespace game {

void NozzleFollow::start() {
    nozzle_ = obj(kNozzle).id();
    update();
}

void NozzleFollow::update() {
    eng::SceneObject* nozzle = world().by_id(nozzle_);
    if (!nozzle || nozzle->destroy_pending()) return;
    eng::Vec3 at = nozzle->world_position();
    self().set_world_position({at.x, at.y, self().world_position().z});
}

}  // namespace game
