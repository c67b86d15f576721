// Scene 2: the car comes in dirty and damaged and the child repairs it in one
// fixed chain of tasks: water and sponge, brush, repair machine, welding, spray
// bottle, scissors and nails, air pump. Each task is armed by the end of the one
// before it (a game-state latch, a drag added to a tool, or a button enabled);
// the tool drags call the task operations back by name on "RepairCar".
//
// The twins of each task (mud areas, damage spots, dents, nails, tyres) are rows
// of the tables in repair_tables.hpp, each family worked by one routine.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/core/scene_table.hpp"
#include "game/core/script.hpp"
#include "game/input/scene_drags.hpp"

namespace game {

namespace repair {
struct Motion;
}

class RepairCar final : public Script {
public:
    // Its name is its row's in the scene table.
    std::string_view type_name() const override { return kScenes[kRepairCar].script; }
    const eng::OperationTable& operations() const override;
    std::span<const std::string_view> required_objects() const override;
    // What the scene's drags do (its tables, in the scene's own drags file).
    static SceneDrags drags();
    void start() override;

    // opening
    void playMsgSound1();

    // washing, whitening and stains
    void showPipe();
    void applyPipeDrag();
    void waterPipe();
    Routine pipeAction();
    void mud4();
    Routine showBrush();
    void whitener1();
    void whitener2();
    void stain1();
    void stain2();

    // repair machine and welding
    void btnMachine();
    void handle();
    void handle2();

    // scissors, nails and tyres
    void showScissor();
    void applyScissorDrag();
    void pumpLiver();

    // the end of the scene
    void finalCelebrations();
    void finalCelebrations2();
    void shownextButton();
    void nextButton();
    void next();

    // The twins, each family one member called with the twin's place in it
    // (the operations mud1 ..., repairDamage1 ..., sizor1, nail1, ...; see repair_car.cpp).
    void unlock_mud(int area);
    Routine repair_damage(int spot);
    Routine remove_dent(int dent);
    void nail_step(int step);
    Routine nail_step_action(int step);
    Routine air_tyre(int tyre);

private:
    // A finished tool (or the plate) that has left is put out of sight once it is
    // there: beside the design area, the widest screens would still show it.
    void hide_when_gone(std::string_view object, double after);
    Routine out_of_sight(std::string_view object, double after);
    void put_out_of_sight(std::string_view object);
    // One step of a mark's fade: lowers its alpha by step; true while it is still above 0.1.
    bool fade_step(std::string_view mark, float step);
    void start_motion(const repair::Motion& motion);

    std::int32_t count = 0;        // presses of "btnMachine": which damaged spot
    std::int32_t weldCounter = 0;  // presses of "handle": which dent
    std::int32_t pumpCounter = 0;  // presses of "pumpLiver": which tyre
};

}  // namespace game
