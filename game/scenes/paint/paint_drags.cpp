// The paint scene's drag: a press on the paint pipe stops its pulse and, once
// a colour is chosen, sprays.
#include "game/scenes/paint/paint_car.hpp"

namespace game {
namespace {

const PipeRow kPipes[] = {
    {"paintPipe", PipeRow::Tweens::Stop, &GameManager::pipeCheck, "pipeAction"},
};

}  // namespace

SceneDrags PaintCar::drags() {
    return {nullptr, kPipes};
}

}  // namespace game
