/*
 * Steps the diagnostic scene frame by frame, at 60 frames a second, and checks what is shown,
 * enabled, animated and heard at exact moments. The stages come in a fixed order: the opening
 * board, three unit checks, the battery checker with its lamps, then two tyres to balance and the
 * change to scene 4. The reach helpers replay the earlier stages with taps and waits, so when a
 * stage's duration changes in the scene, their waits must change too. In the notes below, T is the
 * frame of a press and F the frame in which a tyre reaches the machine.
 */
#include "game/scenes/diagnostic/diagnostic.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/effects/effects.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

// Rounds to the nearest frame, because a product such as 5.1 * 60 can land a hair off 306 and a
// plain cast could then lose a frame. Tests pin a change by running kFrames(x) - 1 frames,
// checking the old state, then running one more: for 2 s that is 119 frames without the change and
// the 120th with it.
constexpr int kFrames(double seconds) {
    return static_cast<int>(seconds * 60 + 0.5);
}

// Alpha is how these tests tell shown (1) from hidden (0); values in between occur during the
// cross-fade of a unit check. The object must exist and carry a sprite, so for one the scene may
// have removed, ask count_named first.
float alpha(Harness& h, const char* name) {
    return h.obj(name).sprite->alpha;
}
bool animating(Harness& h, const char* name) {
    return h.obj(name).animator->playing;
}
bool enabled(Harness& h, const char* name) {
    return h.obj(name).button->enabled;
}
// The script sits on an object named after its class. The tests fetch it where they need it
// instead of keeping a reference across stages.
DiagnosticTest& script(Harness& h) {
    return *h.obj("DiagnosticTest").get<DiagnosticTest>();
}

// The control unit button becomes pressable when the board has left, 5 s in.
void reach_control_unit(Harness& h) {
    h.wait(5);
}

// Plays the checks before `button`'s turn, each from the frame its button is enabled.
void reach(Harness& h, const std::string& button) {
    reach_control_unit(h);
    for (const char* b : {"controlUnitButton", "motorButton", "batteryButton"}) {
        // Returning before the tap leaves the named button enabled but not yet pressed. For
        // "motorButton" the helper waits 5 s, taps the control unit, waits 9.2 s and stops. A name
        // outside the list, such as "batteryChecker", plays all three checks.
        if (button == b) return;
        h.tap(b);
        // A passing check takes 6.2 s of cross-fade, 2 s until the word and 1 s until the next
        // button, 9.2 s in all. The battery check runs to 11.2 s, which the extra 2 s after the
        // loop make up.
        h.wait(9.2);
    }
    h.wait(2);  // the battery check's last steps bring the checker in
}

// From the press on the next button to the first tyre being draggable.
void reach_balancing(Harness& h) {
    reach(h, "batteryChecker");
    h.tap("batteryChecker");
    // The sixth lamp lights at 19.5 s and the next button follows 2 s later; an earlier tap would
    // find it disabled.
    h.wait(21.5);
    h.tap("nextButton");
    h.wait(4);
}

TEST(DiagnosticTest, OpeningHidesEverythingUntilTheBoardHasGone) {
    Harness h(3);
    ASSERT_TRUE(h.loaded);
    EXPECT_EQ(script(h).count, 0);
    EXPECT_FALSE(enabled(h, "nextButton"));
    EXPECT_EQ(alpha(h, "nextButton"), 0);
    EXPECT_EQ(h.obj("batteryRepairBase").scale.x, 0);
    EXPECT_EQ(h.obj("tyreBase").scale.y, 0);
    for (const char* b : {"batteryChecker", "batteryButton", "motorButton", "controlUnitButton"})
        EXPECT_FALSE(enabled(h, b)) << b;
    for (const char* s :
         {"powerControlUnit", "counterAnimation", "powerControlUnitPink", "diagnostic_1_Animation1",
          "diagnostic_2_Animation", "txtPerfect", "txtBattery", "indication1", "indication4", "batteryRed",
          "greenButton1", "greenButton6", "BalancingCounter"})
        EXPECT_EQ(alpha(h, s), 0) << s;
    h.wait(2);
    EXPECT_NEAR(h.obj("msgDialouge").position.y, 0.07f, 1e-4);
    EXPECT_TRUE(h.playing("msgSound"));
    // 120 frames have run, so these 179 lead to frame 299, where the button must still be
    // disabled. Frame 300, 5 s after the start, enables it.
    h.frames(kFrames(3) - 1);  // the way out ends 5 s after the start
    EXPECT_FALSE(enabled(h, "controlUnitButton"));
    h.frame();
    EXPECT_NEAR(h.obj("msgDialouge").position.y, -4.5f, 1e-4);
    EXPECT_TRUE(enabled(h, "controlUnitButton"));
    EXPECT_EQ(alpha(h, "indication1"), 1);
}

// The scene names that one unit's check touches. A null next_button marks the unit that fails its
// check; the test then takes its other branch and does not read next_hint.
struct UnitRow {
    const char* button;
    const char* unit;
    const char* result;
    const char* screen;
    const char* hint;
    // Objects that must no longer exist right after the press, namely what the previous check left
    // behind.
    std::vector<const char*> removed;
    const char* next_hint;    // pass only
    const char* next_button;  // pass only
};

// googletest finds this overload through the namespace of UnitRow, so the two must stay together.
// Failure messages then show the button's name instead of the raw bytes of the struct.
void PrintTo(const UnitRow& row, std::ostream* os) {
    *os << row.button;
}

class UnitCheck : public ::testing::TestWithParam<UnitRow> {};

// The three units share one timeline up to T + 8.2, apart from the pass screen. After that a
// passing unit hands over to the next button, while the battery leads to the celebration and the
// arrival of the checker.
TEST_P(UnitCheck, TimelineFromThePress) {
    const UnitRow& u = GetParam();
    const bool passes = u.next_button != nullptr;
    Harness h(3);
    reach(h, u.button);
    ASSERT_TRUE(enabled(h, u.button));
    h.tap(u.button);  // T: the handler runs on the release frame

    for (const char* r : u.removed) EXPECT_EQ(h.count_named(r), 0) << r << " removed at the press";
    EXPECT_EQ(alpha(h, u.unit), 1);
    EXPECT_EQ(alpha(h, u.result), 0);
    EXPECT_EQ(alpha(h, u.screen), 1);
    EXPECT_TRUE(animating(h, u.screen));
    EXPECT_TRUE(h.playing("diagnosticSound"));
    EXPECT_EQ(alpha(h, u.hint), 0);
    EXPECT_FALSE(enabled(h, u.button)) << "each unit is checked once";
    EXPECT_EQ(alpha(h, "diagnostic_2_Animation"), 0);
    EXPECT_FALSE(animating(h, "diagnostic_2_Animation"));
    // The battery press removes the text altogether, so its alpha can be read only in the other
    // two cases.
    if (h.count_named("txtPerfect")) {
        EXPECT_EQ(alpha(h, "txtPerfect"), 0);
    }

    // Every 0.2 s a step moves 0.03 of alpha from the unit's picture to its result, so after n
    // steps the result stands at 0.03 * n.
    h.wait(0.2);  // the first step of the cross-fade
    EXPECT_NEAR(alpha(h, u.unit), 0.97f, 1e-5);
    EXPECT_NEAR(alpha(h, u.result), 0.03f, 1e-5);
    // 12 frames have run and 359 more make 371, while step 31 falls on frame 372 (31 * 0.2 s = 6.2
    // s). The thirty steps so far give 30 * 0.03 = 0.9, which does not yet end the check.
    h.frames(kFrames(6.0) - 1);  // a frame before the 31st step
    EXPECT_NEAR(alpha(h, u.result), 0.9f, 1e-4);
    EXPECT_EQ(alpha(h, u.screen), 1) << "still checking";
    EXPECT_TRUE(h.playing("diagnosticSound"));
    h.frame();  // T + 6.2: the result passes 0.9 and the check finishes
    // The end sets both pictures to exact values; step 31 alone would leave about 0.93 and 0.07.
    EXPECT_EQ(alpha(h, u.result), 1);
    EXPECT_EQ(alpha(h, u.unit), 0);
    EXPECT_EQ(alpha(h, u.screen), 0);
    EXPECT_FALSE(animating(h, u.screen));
    EXPECT_FALSE(h.playing("diagnosticSound"));
    EXPECT_TRUE(animating(h, "diagnostic_2_Animation"));
    EXPECT_EQ(alpha(h, "diagnostic_2_Animation"), passes ? 1 : 0) << "the weak battery shows no pass screen";

    const char* word = passes ? "txtPerfect" : "txtBattery";
    h.frames(kFrames(2) - 1);
    EXPECT_EQ(alpha(h, word), 0);
    h.frame();  // T + 8.2
    EXPECT_EQ(alpha(h, word), 1);
    if (passes) {
        EXPECT_FALSE(h.playing("finalSound"));
        // The word appeared at T + 8.2, so 59 more frames must pass with the next button still
        // disabled, and the 60th enables it together with its hint.
        h.frames(kFrames(1) - 1);
        EXPECT_FALSE(enabled(h, u.next_button));
        EXPECT_EQ(alpha(h, u.next_hint), 0);
        h.frame();  // T + 9.2
        EXPECT_TRUE(enabled(h, u.next_button));
        EXPECT_EQ(alpha(h, u.next_hint), 1);
        return;
    }
    EXPECT_TRUE(h.playing("finalSound"));
    EXPECT_TRUE(h.obj("stars").particles->playing());
    EXPECT_FALSE(enabled(h, "nextButton")) << "this celebration shows no next button";
    h.frames(kFrames(2) - 1);
    EXPECT_EQ(h.obj("batteryRepairBase").scale.x, 0);
    h.frame();  // T + 10.2
    EXPECT_EQ(h.obj("batteryRepairBase").scale.x, 1);
    EXPECT_EQ(h.obj("batteryRepairBase").scale.y, 1);
    // The waiting place is read from the scene, so the halfway check below holds wherever the
    // checker is parked. After 0.25 s of a 0.5 s linear move it must stand midway between there
    // and 2.182144.
    const float parked = h.obj("batteryChecker").world_position().x;
    h.wait(0.5);  // T + 10.7: the checker sets off
    EXPECT_NEAR(h.obj("batteryChecker").world_position().x, parked, 1e-4);
    h.wait(0.25);
    EXPECT_NEAR(h.obj("batteryChecker").world_position().x, (parked + 2.182144f) / 2, 1e-3) << "linear";
    EXPECT_FALSE(enabled(h, "batteryChecker"));
    h.wait(0.25);  // T + 11.2
    EXPECT_NEAR(h.obj("batteryChecker").world_position().x, 2.182144f, 1e-4);
    EXPECT_TRUE(enabled(h, "batteryChecker"));
    EXPECT_NE(h.obj("batteryChecker").get<ScaleBtnEffect>(), nullptr);
    // A long idle wait shows that the battery timeline has ended: without a press on the checker,
    // nothing further enables the next button.
    h.wait(30);
    EXPECT_EQ(alpha(h, "batteryRed"), 1);
    EXPECT_EQ(alpha(h, "battery"), 0);
    EXPECT_EQ(alpha(h, "diagnostic_2_Animation"), 0);
    EXPECT_FALSE(enabled(h, "nextButton")) << "the checker is still to be pressed";
}

// Each passing row's next_button is the button of the row below it, and removed lists the pictures
// of the row above, so a change in the order of checks touches several rows. The lambda at the end
// makes the test names, which googletest requires to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Units, UnitCheck,
                         ::testing::Values(UnitRow{"controlUnitButton",
                                                   "powerControlUnit",
                                                   "powerControlUnitPink",
                                                   "diagnostic_1_Animation1",
                                                   "indication1",
                                                   {},
                                                   "indication2",
                                                   "motorButton"},
                                           UnitRow{"motorButton",
                                                   "motor",
                                                   "motorGreen",
                                                   "diagnostic_1_Animation2",
                                                   "indication2",
                                                   {"powerControlUnit", "powerControlUnitPink"},
                                                   "indication3",
                                                   "batteryButton"},
                                           UnitRow{"batteryButton",
                                                   "battery",
                                                   "batteryRed",
                                                   "diagnostic_1_Animation3",
                                                   "indication3",
                                                   {"motor", "motorGreen", "txtPerfect"},
                                                   nullptr,
                                                   nullptr}),
                         [](const auto& info) { return std::string(info.param.button); });

// The assertions before the tap matter: they prove that the pass of the previous check is on show,
// without which the zeros afterwards would prove nothing.
TEST(DiagnosticTest, MotorCheckHidesThePassOfTheControlUnit) {
    Harness h(3);
    reach(h, "motorButton");
    ASSERT_EQ(alpha(h, "txtPerfect"), 1);
    ASSERT_TRUE(animating(h, "diagnostic_2_Animation"));
    h.tap("motorButton");
    EXPECT_EQ(alpha(h, "txtPerfect"), 0);
    EXPECT_EQ(alpha(h, "diagnostic_2_Animation"), 0);
    EXPECT_FALSE(animating(h, "diagnostic_2_Animation"));
}

// Follows the checker from its press to the next button. The lamps must come on one at a time,
// each on its exact frame.
TEST(DiagnosticTest, CheckerLightsSixLampsAndShowsTheNextButton) {
    Harness h(3);
    reach(h, "batteryChecker");
    ASSERT_TRUE(enabled(h, "batteryChecker"));
    h.tap("batteryChecker");  // T
    EXPECT_FALSE(enabled(h, "batteryChecker"));
    // The pulse changes the scale continuously, so stopping it in mid-swell would leave some other
    // value. An exact 1 shows that the press also restores the size.
    EXPECT_EQ(h.obj("batteryChecker").scale.x, 1) << "the pulse ends where it began";
    EXPECT_EQ(h.obj("batteryChecker").scale.y, 1);
    h.wait(0.5);
    EXPECT_NEAR(h.obj("batteryChecker").position.x, 0.18f, 1e-4);
    EXPECT_NEAR(h.obj("batteryChecker").position.y, -0.89f, 1e-4);
    EXPECT_EQ(h.obj("batteryChecker").scale.x, 1) << "no pulse after the press";
    EXPECT_EQ(alpha(h, "counterAnimation"), 1);
    EXPECT_TRUE(animating(h, "counterAnimation"));

    const char* lamps[] = {"greenButton1", "greenButton2", "greenButton3",
                           "greenButton4", "greenButton5", "greenButton6"};
    // Seconds after T. The first five lamps are 3 s apart, but the sixth comes 4 s after the
    // fifth.
    const double on_at[] = {3.5, 6.5, 9.5, 12.5, 15.5, 19.5};
    double now = 0.5;
    for (int i = 0; i < 6; ++i) {
        // Only the time since the previous checkpoint is run. In the first round that is 3.5 - 0.5
        // = 3 s: 179 frames with the lamp dark, then the one that lights it.
        h.frames(kFrames(on_at[i] - now) - 1);
        EXPECT_EQ(alpha(h, lamps[i]), 0) << lamps[i] << " a frame early";
        h.frame();
        EXPECT_EQ(alpha(h, lamps[i]), 1) << lamps[i];
        // The last lamp has no successor, and lamps[6] would lie past the end of the array.
        if (i + 1 < 6) {
            EXPECT_EQ(alpha(h, lamps[i + 1]), 0);
        }
        now = on_at[i];
    }
    EXPECT_FALSE(animating(h, "counterAnimation"));
    EXPECT_EQ(h.obj("counterAnimation").animator->frame, 7) << "the count ends on its last reading";
    EXPECT_TRUE(h.playing("finalSound"));
    h.frames(kFrames(2) - 1);
    EXPECT_FALSE(enabled(h, "nextButton"));
    h.frame();  // T + 21.5
    EXPECT_TRUE(enabled(h, "nextButton"));
    EXPECT_EQ(alpha(h, "nextButton"), 1);
}

// Presses come too early in two rounds: at 1 s, when no button is enabled, and after 5 s more,
// when the control unit is. That is why the second list leaves out controlUnitButton, whose press
// would be valid by then.
TEST(DiagnosticTest, PressesBeforeTheirTurnDoNothing) {
    Harness h(3);
    h.wait(1);
    for (const char* b :
         {"controlUnitButton", "motorButton", "batteryButton", "batteryChecker", "nextButton"})
        h.tap(b);
    reach_control_unit(h);
    for (const char* b : {"motorButton", "batteryButton", "nextButton"}) h.tap(b);
    EXPECT_EQ(script(h).count, 0);
    // Without arguments this counts the routines of the whole world, so zero means that no check
    // has started under any name.
    EXPECT_EQ(h.world->routine_count(), 0u);
    EXPECT_EQ(alpha(h, "motor"), 0);
    EXPECT_EQ(alpha(h, "battery"), 0);
    EXPECT_FALSE(h.playing("diagnosticSound"));
    h.tap("controlUnitButton");
    h.wait(3);
    h.tap("controlUnitButton");  // it works once
    h.tap("motorButton");        // still checking the control unit
    // The first check's routine is still the only one: neither the repeated press nor the motor
    // press added another.
    EXPECT_EQ(h.world->routine_count(), 1u);
    EXPECT_EQ(alpha(h, "motor"), 0);
}

// The first press on the next button stays in scene 3 and swaps the battery stage for the tyres;
// the count kept by the script is what sets it apart from the second press.
TEST(DiagnosticTest, FirstNextPressClearsTheMachineForTheTyres) {
    Harness h(3);
    reach(h, "batteryChecker");
    h.tap("batteryChecker");
    h.wait(21.5);
    h.tap("nextButton");  // T
    EXPECT_EQ(script(h).count, 1);
    EXPECT_EQ(h.world->scene_index(), 3);
    EXPECT_FALSE(enabled(h, "nextButton"));
    EXPECT_EQ(alpha(h, "nextButton"), 0);
    for (const char* gone :
         {"DiagnosticMachine", "batteryRepairBase", "Animation", "batteryChecker", "batteryRed"})
        EXPECT_EQ(h.count_named(gone), 0) << gone;
    h.tap("nextButton");  // hidden and disabled: nothing
    EXPECT_EQ(script(h).count, 1);
    // The ignored tap has already used one frame since T, so 89 more bring the test to T + 1.5.
    h.wait(1.5 - 1.0 / 60);
    EXPECT_NEAR(h.obj("msgDialouge2").position.y, 0.07f, 1e-4);
    EXPECT_TRUE(h.playing("msgSound2"));
    h.wait(2);  // T + 3.5
    EXPECT_NEAR(h.obj("msgDialouge2").position.y, -4.5f, 1e-4);
    EXPECT_EQ(h.obj("tyreBase").scale.x, 1);
    EXPECT_FALSE(h.obj("tyreLarge1").behaviour_named("Drag") != nullptr);
    // The tyre gets its drag only after arriving: there is none at T + 3.5, and at T + 4 it is in
    // place, pulsing and draggable.
    h.wait(0.5);  // T + 4
    EXPECT_NEAR(h.obj("tyreLarge1").world_position().x, 3.644189f, 1e-4);
    EXPECT_NE(h.obj("tyreLarge1").behaviour_named("Drag"), nullptr);
    EXPECT_NE(h.obj("tyreLarge1").get<ScaleBtnEffect>(), nullptr);
    EXPECT_FALSE(h.obj("tyreLarge2").behaviour_named("Drag") != nullptr)
        << "the second tyre waits for the first";
}

TEST(DiagnosticTest, SecondNextPressAsksForTheTyreChoice) {
    Harness h(3);
    reach_balancing(h);
    // The next button is disabled at this stage and a tap on it would be ignored, so the handler
    // is called directly.
    script(h).nextButton();  // as if the second press came early: count 2 loads scene 4
    EXPECT_EQ(script(h).count, 2);
    h.frame();
    EXPECT_EQ(h.world->scene_index(), 4);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// What the tool drag does when a tyre reaches "rect1": its tweens stop and the
// scene script's operation of the tyre's name is called.
void reaches_machine(Harness& h, const char* tyre) {
    // The waiting tyre still pulses through a tween on its scale, the same property that balancing
    // flips, so the tween has to end before the operation starts.
    h.world->tweens().stop(h.obj(tyre));
    h.world->invoke(script(h), tyre);
}

// Here spinning is the name of the routine that flips the tyre, and last marks the second tyre,
// after which the next button appears instead of another tyre.
struct TyreRow {
    const char* tyre;
    const char* spinning;
    bool last;
};

class TyreBalancing : public ::testing::TestWithParam<TyreRow> {};

void PrintTo(const TyreRow& row, std::ostream* os) {
    *os << row.tyre;
}

// Checks one tyre from F until the stage hands over, which happens at F + 8.2 for both rows.
TEST_P(TyreBalancing, TimelineFromTheMachine) {
    const TyreRow& t = GetParam();
    Harness h(3);
    reach_balancing(h);
    // The second tyre comes up only 8.2 s after the first has reached the machine, so the first
    // must be balanced beforehand.
    if (t.last) {
        reaches_machine(h, "tyreLarge1");
        h.wait(8.2);
    }
    ASSERT_NEAR(h.obj(t.tyre).world_position().x, 3.644189f, 1e-4);
    reaches_machine(h, t.tyre);  // F
    // The action routine covers the whole sequence; the routine named by t.spinning runs only
    // during the spin, from F + 0.7 to F + 6.2.
    EXPECT_EQ(h.world->routine_count(script(h), t.last ? "tyreLarge2Action" : "tyreLarge1Action"), 1u);
    h.wait(0.5);
    EXPECT_NEAR(h.obj(t.tyre).position.x, 1.495203f, 1e-4);
    EXPECT_NEAR(h.obj(t.tyre).position.y, -0.29f, 1e-4);
    h.frames(kFrames(0.2) - 1);
    EXPECT_FALSE(h.playing("machineSound"));
    EXPECT_EQ(alpha(h, "BalancingCounter"), 0);
    h.frame();  // F + 0.7: the spinning begins
    EXPECT_TRUE(h.playing("machineSound"));
    EXPECT_EQ(alpha(h, "BalancingCounter"), 1);
    EXPECT_TRUE(animating(h, "BalancingCounter"));
    // Spinning is shown by flipping the vertical scale between -1 and 1 every 0.2 s, here at F +
    // 0.7, 0.9 and 1.1. The small tyre flips in step with the large one.
    EXPECT_EQ(h.obj(t.tyre).scale.y, -1);
    EXPECT_EQ(h.obj("tyreSmall").scale.y, -1);
    h.wait(0.2);
    EXPECT_EQ(h.obj(t.tyre).scale.y, 1);
    EXPECT_EQ(h.obj("tyreSmall").scale.y, 1);
    // At 5 frames a second, 0.2 s advances the counter by exactly one, and the modulo covers the
    // wrap from frame 5 to 0. If the next cycle restarted the animation, it would fall out of this
    // sequence.
    const int counter_frame = h.obj("BalancingCounter").animator->frame;
    h.wait(0.2);  // the next cycle plays the counter again: it runs on
    EXPECT_EQ(h.obj(t.tyre).scale.y, -1);
    EXPECT_EQ(h.obj("BalancingCounter").animator->frame, (counter_frame + 1) % 6) << "5 frames a second";
    EXPECT_EQ(h.world->routine_count(script(h), t.spinning), 1u);

    // F + 1.1 has been reached, so 5.1 s, or 306 frames, remain until the stop. The checks after
    // 305 of them show that nothing ends early.
    h.frames(kFrames(6.2 - 1.1) - 1);
    EXPECT_TRUE(h.playing("machineSound"));
    EXPECT_FALSE(h.playing("finalSound"));
    h.frame();  // F + 6.2
    EXPECT_FALSE(h.playing("machineSound"));
    EXPECT_FALSE(animating(h, "BalancingCounter"));
    EXPECT_EQ(h.world->routine_count(script(h), t.spinning), 0u);
    EXPECT_EQ(h.playing("finalSound"), t.last);
    // Flips fall at F + 0.7 + 0.2 * k, with odd k upright. The last before the stop is k = 27 at F
    // + 6.1, so the tyre ends at 1; the next would fall at F + 6.3, inside the 0.4 s wait below.
    const float stopped_scale = h.obj(t.tyre).scale.y;
    EXPECT_EQ(stopped_scale, 1) << "5.5 s of spinning ends upright";
    h.wait(0.4);
    EXPECT_EQ(h.obj(t.tyre).scale.y, stopped_scale) << "no flip after the stop";

    if (t.last) {
        // Counted from F + 6.6: 1.6 s remain until the button is due, 2 s after the stop.
        h.frames(kFrames(2 - 0.4) - 1);
        EXPECT_FALSE(enabled(h, "nextButton"));
        h.frame();  // F + 8.2
        EXPECT_TRUE(enabled(h, "nextButton"));
        EXPECT_EQ(alpha(h, "nextButton"), 1);
        EXPECT_NEAR(h.obj(t.tyre).position.x, 1.495203f, 1e-4) << "the second tyre stays on the machine";
        EXPECT_EQ(alpha(h, "BalancingCounter"), 1);
        h.tap("nextButton");  // the second press: the tyre choice
        EXPECT_EQ(h.world->scene_index(), 4);
        return;
    }
    // The first tyre's counter stays visible for one second after the spin and is hidden at F +
    // 7.2, before the tyres change places.
    h.frames(kFrames(0.6) - 1);
    EXPECT_EQ(alpha(h, "BalancingCounter"), 1);
    h.frame();  // F + 7.2
    EXPECT_EQ(alpha(h, "BalancingCounter"), 0);
    h.wait(0.5);
    EXPECT_NEAR(h.obj("tyreLarge1").position.x, 5.57f, 1e-4);
    EXPECT_GT(h.obj("tyreLarge1").world_position().x, 6.3f + 0.55f) << "taken off every screen";
    const float waiting = h.obj("tyreLarge2").world_position().x;
    EXPECT_GT(waiting, 6.3f + 0.7f) << "the second tyre waits off every screen";
    h.wait(0.5);  // F + 8.2
    EXPECT_NEAR(h.obj("tyreLarge2").world_position().x, 3.644189f, 1e-4);
    EXPECT_NE(h.obj("tyreLarge2").behaviour_named("Drag"), nullptr);
    EXPECT_NE(h.obj("tyreLarge2").get<ScaleBtnEffect>(), nullptr);
    EXPECT_FALSE(enabled(h, "nextButton"));
}

INSTANTIATE_TEST_SUITE_P(Tyres, TyreBalancing,
                         ::testing::Values(TyreRow{"tyreLarge1", "balanceTyre1", false},
                                           TyreRow{"tyreLarge2", "balanceTyre2", true}),
                         [](const auto& info) { return std::string(info.param.tyre); });

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

using Kind = platform::PointerEvent::Kind;

// Pointer events carry screen coordinates while the tests think in world units, hence the
// conversion. Each call also runs one frame, which has to be counted wherever exact timing
// matters.
void finger(Harness& h, Kind kind, float x, float y) {
    eng::Vec2 s = h.world->camera().world_to_screen({x, y});
    h.frame({{kind, 0, s.x, s.y}});
}

// Each drag ends away from the machine, so the tyre must return, lose its raised drawing order and
// still be draggable for the next round.
TEST(TyreDrag, ReleaseOffTheMachinePutsTheTyreBack) {
    Harness h(3);
    reach_balancing(h);
    const eng::Vec3 start = h.obj("tyreLarge1").world_position();
    // Less than a unit right and up of its place is not on the machine, nor is off the screen.
    const float moves[][2] = {{0.9f, 0}, {0, 0.9f}, {0.9f, 0.9f}, {-0.3f, 0.95f}, {4, -4}};
    for (auto [dx, dy] : moves) {
        // Every round presses at the original place, so it also relies on the previous release
        // having brought the tyre back there.
        finger(h, Kind::Down, start.x, start.y);
        EXPECT_EQ(alpha(h, "indication4"), 1);
        EXPECT_EQ(h.obj("tyreLarge1").sprite->order, 10);
        finger(h, Kind::Move, start.x + dx, start.y + dy);
        // With no further pointer events the tyre has to stay where the finger left it.
        h.frames(3);
        EXPECT_NEAR(h.obj("tyreLarge1").world_position().x, start.x + dx, 1e-3);
        finger(h, Kind::Up, start.x + dx, start.y + dy);
        EXPECT_NEAR(h.obj("tyreLarge1").world_position().x, start.x, 1e-4);
        EXPECT_NEAR(h.obj("tyreLarge1").world_position().y, start.y, 1e-4);
        EXPECT_EQ(alpha(h, "indication4"), 0);
        EXPECT_EQ(h.obj("tyreLarge1").sprite->order, 2);
        EXPECT_EQ(h.world->routine_count(script(h), "tyreLarge1Action"), 0u) << dx << "," << dy;
        EXPECT_NE(h.obj("tyreLarge1").behaviour_named("Drag"), nullptr);
    }
    // The pulse swells and shrinks over one second, so a quarter of a second later the size must
    // have changed if it still runs.
    const float swell = h.obj("tyreLarge1").scale.x;
    h.wait(0.25);
    EXPECT_NE(h.obj("tyreLarge1").scale.x, swell) << "the pulse runs on after a release";
}

TEST(DiagnosticTest, ATapOnAUnitButtonsRimStartsItsCheck) {
    Harness h(3);
    reach_control_unit(h);
    // The corner tried first lies 0.37 * 1.414, or about 0.52, from the centre and the rim point
    // 0.37, so the circle's radius must fall between the two.
    const eng::Vec3 b = h.obj("controlUnitButton").world_position();
    // The round button answers as a circle: a corner of its square does nothing, its rim does.
    finger(h, Kind::Down, b.x - 0.37f, b.y + 0.37f);
    finger(h, Kind::Up, b.x - 0.37f, b.y + 0.37f);
    EXPECT_TRUE(enabled(h, "controlUnitButton"));
    finger(h, Kind::Down, b.x - 0.37f, b.y);
    finger(h, Kind::Up, b.x - 0.37f, b.y);
    EXPECT_FALSE(enabled(h, "controlUnitButton"));
    EXPECT_EQ(h.world->routine_count(script(h), "controlUnitDiagnostic"), 1u);
}

// Drives the real drag with pointer events, where TyreBalancing calls the operation by hand, and
// measures the later times from the frame in which the action starts.
TEST(TyreDrag, BalancingStartsOnTheFrameTheTyreReachesTheMachine) {
    Harness h(3);
    reach_balancing(h);
    eng::Vec3 p = h.obj("tyreLarge1").world_position();
    eng::Rect area;
    ASSERT_TRUE(h.obj("rect1").drawn_bounds(area));
    finger(h, Kind::Down, p.x, p.y);
    int steps = 0;
    // Moves left by 0.05 a frame and stops as soon as the action runs, so p.x is then the position
    // sent in that very frame. The limit of 60 steps, 3 units in all, keeps a missing start from
    // looping for ever; the assertion after the loop reports it instead.
    while (h.world->routine_count(script(h), "tyreLarge1Action") == 0 && steps++ < 60) {
        p.x -= 0.05f;
        finger(h, Kind::Move, p.x, p.y);
    }
    // F: the first frame in which the tyre's position is inside the area.
    ASSERT_EQ(h.world->routine_count(script(h), "tyreLarge1Action"), 1u);
    // Together these two place the start exactly: this step is inside the right edge and the one
    // before it, 0.05 further right, was still outside.
    EXPECT_LT(p.x, area.max_x);
    EXPECT_GT(p.x + 0.05f, area.max_x) << "not a frame late";
    EXPECT_EQ(alpha(h, "indication4"), 0);
    // The finger wanders off and lets go: nothing changes.
    finger(h, Kind::Move, 4.5f, 2.5f);
    EXPECT_EQ(h.obj("tyreLarge1").behaviour_named("Drag"), nullptr);
    h.frames(5);
    finger(h, Kind::Up, 4.5f, 2.5f);
    EXPECT_EQ(h.world->routine_count(script(h), "tyreLarge1Action"), 1u);
    h.frames(kFrames(0.5) - 7);  // F + 0.5: seven frames have passed since F
    EXPECT_NEAR(h.obj("tyreLarge1").position.x, 1.495203f, 1e-4);
    EXPECT_NEAR(h.obj("tyreLarge1").position.y, -0.29f, 1e-4);
    h.frames(kFrames(0.2) - 1);
    EXPECT_FALSE(h.playing("machineSound"));
    h.frame();  // F + 0.7
    EXPECT_TRUE(h.playing("machineSound"));
    EXPECT_EQ(h.obj("tyreLarge1").scale.y, -1);

    // A balanced tyre cannot be picked up again.
    const eng::Vec3 on_machine = h.obj("tyreLarge1").world_position();
    // These three calls use three frames, the 0.05 s taken off the next wait: 0.7 + 0.05 + 7.45 =
    // 8.2 s after F.
    finger(h, Kind::Down, on_machine.x, on_machine.y);
    finger(h, Kind::Move, on_machine.x + 1, on_machine.y + 1);
    finger(h, Kind::Up, on_machine.x + 1, on_machine.y + 1);
    EXPECT_NEAR(h.obj("tyreLarge1").world_position().x, on_machine.x, 1e-4);
    EXPECT_EQ(h.world->routine_count(script(h), "tyreLarge1Action"), 1u);

    // The second tyre comes up 8.2 s after F and is balanced the same way.
    h.wait(8.2 - 0.7 - 0.05);
    eng::Vec3 q = h.obj("tyreLarge2").world_position();
    EXPECT_NEAR(q.x, 3.644189f, 1e-4);
    finger(h, Kind::Down, q.x, q.y);
    // One move straight into the area is enough; no path across its edge is needed.
    finger(h, Kind::Move, area.min_x + 0.6f, q.y);
    EXPECT_EQ(h.world->routine_count(script(h), "tyreLarge2Action"), 1u);
    finger(h, Kind::Up, area.min_x + 0.6f, q.y);
    // The release has already used a frame since the second tyre's own F, so this wait ends one
    // frame past F + 8.2, when the button is due.
    h.wait(8.2);
    EXPECT_TRUE(enabled(h, "nextButton"));
}

}  // namespace
}  // namespace game::testing
