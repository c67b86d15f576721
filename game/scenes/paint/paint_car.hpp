// Scene 5, the paint shop. The colour panel and the paint pipe slide in; a
// colour choice arms the pipe, and pressing it sprays for 4 s before the car
// takes the colour. The car may be repainted until the next button leads to
// the charging: a time key, the machine's switch, and the battery's five cells
// light up one by one before the second next button leads to the end scene.
#pragma once

#include "game/core/scene_table.hpp"
#include "game/core/script.hpp"
#include "game/input/scene_drags.hpp"

namespace game {

class PaintCar final : public Script {
public:
    static constexpr int kColourCount = 7, kTimeCount = 6;

    // Its name is its row's in the scene table.
    std::string_view type_name() const override { return kScenes[kPaintCar].script; }
    const eng::OperationTable& operations() const override;
    std::span<const std::string_view> required_objects() const override;
    // What the scene's drags do (its tables, in the scene's own drags file).
    static SceneDrags drags();
    void start() override;

    // --- painting
    void showMsgDialouge();
    void playMsgSound1();
    void indication1();
    void pipeAction();
    void setPipeCheck();
    void celebrations();
    void shownextButton();
    void option();

    // --- charging
    void nextButton();
    void playMsgSound2();
    void indication2();
    void machineButton();
    Routine chargeBattery();
    void finalCelebrations();
    void shownextButton2();
    void nextButton2();
    void next();

    // The twins of the colour and time tables, by their row: the colour buttons'
    // handlers (btnRed ...), the paints' finishes (carRedAction ..., due 4 s after
    // the paint starts) and the time keys' handlers (btn_1_hour ...).
    void chooseColour(int c);
    void finishColour(int c);
    void chooseTime(int t);

private:
    void setColourButtons(bool enabled);
    void setTimeButtons(bool enabled);
};

}  // namespace game
