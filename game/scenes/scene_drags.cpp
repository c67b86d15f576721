// Which scene's rules the drags read: each scene with drags keeps its rows in
// its own folder.
#include "game/input/scene_drags.hpp"

#include "game/core/scene_table.hpp"
#include "game/scenes/diagnostic/diagnostic.hpp"
#include "game/scenes/paint/paint_car.hpp"
#include "game/scenes/repair/repair_car.hpp"

namespace game {

SceneDrags scene_drags(int scene) {
    switch (scene) {
        case kRepairCar:
            return RepairCar::drags();
        case kDiagnosticTest:
            return DiagnosticTest::drags();
        case kPaintCar:
            return PaintCar::drags();
        default:
            return {};
    }
}

}  // namespace game
