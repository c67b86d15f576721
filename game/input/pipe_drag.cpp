#include "game/input/pipe_drag.hpp"

#include "game/core/game_manager.hpp"
#include "game/core/scene_table.hpp"

namespace game {
namespace {

enum class PipeTweens { Pause, Stop };

// The two pipes and what a press on each does in its own scene.
struct PipeRow {
    int scene;
    std::string_view pipe;
    // The repair scene's pipe keeps its tweens to resume; the paint pipe's pulse ends.
    PipeTweens tweens;
    bool GameManager::*armed;  // one-shot latch: the press that finds it true starts the action
    std::string_view script;
    std::string_view action;
};

const PipeRow kPipes[] = {
    {kRepairCar, "pipe", PipeTweens::Pause, &GameManager::pipeCheck2, "RepairCar", "waterPipe"},
    {kPaintCar, "paintPipe", PipeTweens::Stop, &GameManager::pipeCheck, "PaintCar", "pipeAction"},
};

}  // namespace

eng::Vec3 Drag1::finger_world(const eng::Touch& touch) const {
    eng::Vec2 w = world().camera().screen_to_world({screenPoint.x, touch.screen.y});
    return {w.x, w.y, screenPoint.z};
}

void Drag1::touch_down(const eng::Touch& touch) {
    pick_up(finger_world(touch));
    for (const PipeRow& row : kPipes) {
        if (world().scene_index() != row.scene || self().name != row.pipe) continue;
        if (row.tweens == PipeTweens::Pause)
            pause_tweens(row.pipe);
        else
            stop_tweens(row.pipe);
        set_scale(row.pipe, 1, 1, 0);
        GameManager& state = *GameManager::Instance();
        if (state.*row.armed) {
            state.*row.armed = false;
            call_scene_script(*this, row.script, row.action);
        }
    }
    ActionDownEvent.fire();
}

void Drag1::touch_held(const eng::Touch& touch) {
    follow(finger_world(touch));
    ActionMoveEvent.fire();
}

void Drag1::touch_up(const eng::Touch&) {
    put_back();
    ActionUpEvent.fire();
}

}  // namespace game
