#include "game/input/pipe_drag.hpp"

#include "game/core/scene_table.hpp"
#include "game/input/scene_drags.hpp"

namespace game {
namespace {

// Only the finger's height reaches the pipe, at the depth of screenPoint: the
// finger's x is held at 0, so the offset taken at the press keeps the pipe's x.
eng::Vec3 finger(const Drag1& drag, const eng::Touch& touch) {
    return {0, touch.world.y, drag.screenPoint.z};
}

}  // namespace

void add_objects(ObjectNames& names, std::span<const PipeRow> pipes) {
    for (const PipeRow& row : pipes) names.add(row.pipe);
}

void Drag1::touch_down(const eng::Touch& touch) {
    pick_up(finger(*this, touch));
    const int scene = world().scene_index();
    for (const PipeRow& row : scene_drags(scene).pipes) {
        if (self().name != row.pipe) continue;
        if (row.tweens == PipeRow::Tweens::Pause)
            pause_tweens(row.pipe);
        else
            stop_tweens(row.pipe);
        set_scale(row.pipe, 1, 1, 0);
        GameManager& state = *GameManager::Instance();
        if (state.*row.armed) {
            state.*row.armed = false;
            call_scene_script(*this, kScenes[scene].script, row.action);
        }
    }
    ActionDownEvent.fire();
}

void Drag1::touch_held(const eng::Touch& touch) {
    follow(finger(*this, touch));
    ActionMoveEvent.fire();
}

void Drag1::touch_up(const eng::Touch&) {
    put_back();
    ActionUpEvent.fire();
}

}  // namespace game
