// Scene 3: the diagnostic machine checks the control unit, the motor and the
// battery in turn, each cross-fading from the unit's picture to its result; the
// weak battery brings the repair base and the checker, whose six lights come on
// one by one. The first press of the next button clears the machine away for the
// tyre balancing: each large tyre is dragged onto the balancing machine, spins
// and is taken off; the second press goes on to the tyre choice.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/core/scene_table.hpp"
#include "game/core/script.hpp"
#include "game/input/scene_drags.hpp"

namespace game {

class DiagnosticTest final : public Script {
public:
    std::int32_t count = 0;  // presses of the next button in this visit

    // Its name is its row's in the scene table.
    std::string_view type_name() const override { return kScenes[kDiagnosticTest].script; }
    const eng::OperationTable& operations() const override;
    std::span<const std::string_view> required_objects() const override;
    // What the scene's drags do (its tables, in the scene's own drags file).
    static SceneDrags drags();
    void start() override;

    void indication1();
    void playMsgSound();
    void batteryCheckerButton();
    Routine batteryCheckerAction();
    void finalCelebrations();
    void finalCelebrations2();
    void shownextButton();
    void nextButton();
    void next();

    Routine balanceTyreScene();

    // The twins, by their place: a unit's button (controlUnitButton, motorButton,
    // batteryButton) and its check (controlUnitDiagnostic ...); a large tyre's
    // landing on the machine (tyreLarge1, tyreLarge2), its balancing
    // (tyreLarge1Action ...) and its spin (balanceTyre1 ...).
    void startCheck(int unit);
    Routine diagnose(int unit);
    void tyreLanded(int tyre);
    Routine balance(int tyre);
    Routine spin(int tyre);

private:
    void makeDraggable(std::string_view tyre);
    float sprite_alpha(std::string_view name);
};

}  // namespace game
