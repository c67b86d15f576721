// Scene 1: after the message board, the tow truck brings the car; the lifter
// button swings the lift arm up, the arm takes the car, the truck drives away,
// and the scene celebrates and shows the next button to the repair scene.
#pragma once

#include "game/core/scene_table.hpp"
#include "game/core/script.hpp"

namespace game {

class LiftCar final : public Script {
public:
    // Its name is its row's in the scene table.
    std::string_view type_name() const override { return kScenes[kLiftCar].script; }
    const eng::OperationTable& operations() const override;
    std::span<const std::string_view> required_objects() const override;
    void start() override;

    void playMsgSound();
    void showTruck();
    void moveLifter();
    void lifterButton();
    Routine liftCar();
    void finalCelebrations();
    void shownextButton();
    void nextButton();
    void next();
};

}  // namespace game
