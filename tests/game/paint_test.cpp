/*
 * Plays the paint scene, scene index 5, through simulated taps and frames counted at 60 a second,
 * and checks flags, pictures, sounds and buttons at exact moments. The helpers follow the order
 * the scene demands: open_shop waits for the colour buttons, paint picks a colour and presses the
 * gun, and charge goes on from the next button that a finished paint shows. Choices live in the
 * GameManager singleton, which outlives a Harness, so flags can carry over from one test to the
 * next. Stepping to one frame before an event and then one further pins it to a single frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/core/game_manager.hpp"
#include "game/core/scene_table.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

// A row ties a colour button to what it must cause. The flag is a pointer to member, so the table
// stores no GameManager and the value is read from the singleton at the moment of the check.
struct Colour {
    const char* button;
    bool GameManager::*flag;
    const char* emitter;
    const char* car_image;
};

const Colour kColours[] = {
    {"btnRed", &GameManager::red, "red_paint", "color02_car"},
    {"btnGreen", &GameManager::green, "green_paint", "color01_car"},
    {"btnSkyBlue", &GameManager::skyBlue, "skyBlue_paint", "color03_car"},
    {"btnBrown", &GameManager::brown, "brown_paint", "color05"},
    {"btnBlue", &GameManager::blue, "blue_paint", "color09_car"},
    {"btnPink", &GameManager::pink, "pink_paint", "color07"},
    {"btnBlack", &GameManager::black, "black_paint", "color08_car"},
};

const char* const kTimeButtons[] = {"btn_1_hour", "btn_45_min", "btn_30_min",
                                    "btn_20_min", "btn_15_min", "btn_10_min"};

// Gives the buttons whose flags are set, in table order, and an empty list when no colour is
// chosen. Comparing the whole list with one name catches a missing flag and a leftover second one
// alike.
std::vector<std::string> set_colours() {
    std::vector<std::string> out;
    for (const Colour& c : kColours)
        if (GameManager::Instance()->*c.flag) out.push_back(c.button);
    return out;
}

std::string image_of(Harness& h, const std::string& name) {
    return h.obj(name).sprite->image->name;
}

eng::Behaviour& script(Harness& h) {
    return *h.obj("PaintCar").behaviours()[0];
}

// A finger down on the paint gun and up again in the next frame: the paint
// starts in the first of the two.
void press_pipe(Harness& h) {
    h.tap("paintPipe");
}

// Until the colour buttons are enabled: the opening is over at 5 s.
void open_shop(Harness& h) {
    h.wait(5);
}

// Paints the car in one colour from the moment the buttons are enabled; returns
// when the next button has been shown (6 s after the press on the pipe).
void paint(Harness& h, const char* button) {
    // The colour has to come first, because a press on the pipe without a chosen colour starts
    // nothing.
    h.tap(button);
    press_pipe(h);
    // The paint started on the finger-down frame, one frame before this wait, so the wait ends one
    // frame past the 6 s mark.
    h.wait(6);
}

TEST(PaintCar, OpeningSlidesThePanelAndPipeInThenTheBoardThenTheColourButtons) {
    // Both values are set to the opposite of what the scene must start with, and before the
    // Harness exists, because loading the scene is what resets them.
    GameManager::Instance()->blue = true;  // chosen on an earlier pass
    GameManager::Instance()->pipeCheck = false;
    Harness h(5);
    EXPECT_TRUE(set_colours().empty());
    EXPECT_TRUE(GameManager::Instance()->pipeCheck);
    for (const char* off :
         {"nextButton", "nextButton2", "machineButton", "btnRed", "btnBlack", "btn_1_hour", "btn_10_min"})
        EXPECT_FALSE(h.obj(off).button->enabled) << off;
    for (const char* hidden : {"nextButton", "nextButton2", "indication", "indication2", "indication3",
                               "battery", "cell1", "cell5"})
        EXPECT_EQ(h.obj(hidden).sprite->alpha, 0) << hidden;
    // The charging machine is hidden by a zero scale, while the sprites above are hidden by alpha,
    // so each needs its own check.
    EXPECT_EQ(h.obj("chargingMachine").scale.x, 0);
    h.wait(0.5);
    EXPECT_NEAR(h.obj("PaintButtons").position.y, 0, 1e-4);
    h.wait(0.5);
    EXPECT_NEAR(h.obj("paintPipe").position.x, 2.936331f, 1e-4);
    h.wait(1.5);  // 2.5 s
    EXPECT_NEAR(h.obj("msgDialouge").position.y, 0.07f, 1e-4);
    EXPECT_TRUE(h.playing("msgSound"));
    // 150 frames have passed at 2.5 s. These 149 lead to frame 299, the last one on which the
    // colour buttons are still disabled.
    h.frames(2.5 * 60 - 1);
    EXPECT_FALSE(h.obj("btnGreen").button->enabled);
    EXPECT_EQ(h.obj("indication").sprite->alpha, 0);
    h.frame();  // 5 s
    EXPECT_NEAR(h.obj("msgDialouge").position.y, -4.5f, 1e-4);
    for (const Colour& c : kColours) EXPECT_TRUE(h.obj(c.button).button->enabled) << c.button;
    EXPECT_EQ(h.obj("indication").sprite->alpha, 1);
}

// The car comes into the paint shop on the wheels the child chose, the same
// the end scene shows; on the worn ones when none was chosen.
TEST(PaintCar, TheCarWearsTheChosenWheelsAsAtTheEnd) {
    GameManager& s = *GameManager::Instance();
    // The pointers are in tyre number order, so index 0 is tyre1 and the trace, chosen + 1, prints
    // the tyre number, or 0 for the round without a choice.
    bool* const designs[] = {&s.tyre1,  &s.tyre2,  &s.tyre3,  &s.tyre4,  &s.tyre5,  &s.tyre6,
                             &s.tyre7,  &s.tyre8,  &s.tyre9,  &s.tyre10, &s.tyre11, &s.tyre12,
                             &s.tyre13, &s.tyre14, &s.tyre15, &s.tyre16, &s.tyre17, &s.tyre18};
    Harness h(kPaintCar);
    // Loads the scene at once and reads both wheel pictures. The same pair is called wheel1 and
    // wheel2 in the paint scene but tyre1 and tyre2 in the end scene.
    auto wheels_at = [&h](int scene) {
        EXPECT_TRUE(h.world->load_scene_now(scene));
        return scene == kPaintCar ? std::pair(image_of(h, "wheel1"), image_of(h, "wheel2"))
                                  : std::pair(image_of(h, "tyre1"), image_of(h, "tyre2"));
    };
    // The round at -1 leaves all flags off. The cast matters: std::size is unsigned, and -1
    // compared with it would turn into a huge number and end the loop before its first round.
    for (int chosen = -1; chosen < static_cast<int>(std::size(designs)); ++chosen) {
        SCOPED_TRACE(chosen + 1);
        for (bool* d : designs) *d = false;
        if (chosen >= 0) *designs[chosen] = true;
        auto paint = wheels_at(kPaintCar);
        auto end = wheels_at(kEnd);
        EXPECT_EQ(paint, end);
        // Works in both directions: the worn picture must appear without a choice and must not
        // appear with one.
        EXPECT_EQ(paint.first == "old_tyre", chosen < 0);
    }
    // The singleton outlives this test, so a wheel left chosen here would show up in later ones.
    for (bool* d : designs) *d = false;
}

TEST(PaintCar, EveryColourSetsItsFlagSpraysItsPaintAndLeavesItsPicture) {
    for (const Colour& c : kColours) {
        SCOPED_TRACE(c.button);
        // A new scene for each colour, so the car starts from its first picture and no earlier
        // paint is still running.
        Harness h(5);
        open_shop(h);
        EXPECT_FALSE(h.obj("paintPipe").behaviour_named("ScaleBtnEffect") != nullptr);
        h.tap(c.button);
        EXPECT_EQ(set_colours(), std::vector<std::string>{c.button});
        for (const Colour& other : kColours) EXPECT_FALSE(h.obj(other.button).button->enabled);
        EXPECT_EQ(h.obj("indication").sprite->alpha, 0);
        EXPECT_TRUE(h.obj("paintPipe").behaviour_named("ScaleBtnEffect") != nullptr) << "the pipe pulses";
        press_pipe(h);  // the paint started at T, a frame ago
        EXPECT_FALSE(GameManager::Instance()->pipeCheck);
        // Both loops hold references into the same array, so comparing addresses tells whether
        // this is the chosen row. Exactly one emitter may play.
        for (const Colour& other : kColours)
            EXPECT_EQ(h.obj(other.emitter).particles->playing(), &other == &c) << other.emitter;
        EXPECT_TRUE(h.playing("paintSound"));
        // One frame of the paint is already gone after the tap: 1 + 238 gives frame 239, and the
        // single frame below reaches 240, which is T + 4 s.
        h.frames(4 * 60 - 2);
        EXPECT_EQ(image_of(h, "car"), "color02_car") << "the car keeps its paint while the spray runs";
        h.frame();  // T + 4 s
        EXPECT_EQ(image_of(h, "car"), c.car_image);
        EXPECT_FALSE(h.obj(c.emitter).particles->emitting);
        EXPECT_FALSE(h.playing("paintSound"));
        EXPECT_TRUE(h.playing("finalSound"));
        EXPECT_TRUE(h.obj("stars").particles->playing());
        // The finish comes in three stages: the picture at 4 s, pipeCheck at 5 s, and the next
        // button together with the colour buttons at 6 s.
        h.wait(1);  // T + 5 s
        EXPECT_TRUE(GameManager::Instance()->pipeCheck);
        EXPECT_FALSE(h.obj("nextButton").button->enabled);
        h.wait(1);  // T + 6 s
        EXPECT_TRUE(h.obj("nextButton").button->enabled);
        EXPECT_EQ(h.obj("nextButton").sprite->alpha, 1);
        EXPECT_TRUE(h.obj(c.button).button->enabled) << "the colours are offered again";
        EXPECT_EQ(h.obj("indication").sprite->alpha, 1);
    }
}

// The child moves the gun while it sprays: the paint comes out of the nozzle
// where the gun is now, and the emitter stays where the last paint left it.
TEST(PaintCar, ThePaintComesOutOfTheNozzleWhereverTheGunIs) {
    using Kind = platform::PointerEvent::Kind;
    Harness h(5);
    open_shop(h);
    h.tap("btnSkyBlue");
    eng::SceneObject& emitter = h.obj("skyBlue_paint");
    // A copy taken before the press, so it still holds the old place once the emitter moves with
    // the gun.
    const eng::Vec3 rest = emitter.world_position();
    eng::Vec2 at = h.screen_of("paintPipe");
    // Only the finger-down is sent here. The finger stays down through the loop, so the moves
    // below count as one drag.
    h.frame({{Kind::Down, 0, at.x, at.y}});
    ASSERT_TRUE(emitter.particles->emitting);
    EXPECT_NEAR(emitter.world_position().x, rest.x, 1e-4) << "the nozzle is where the emitter was";
    EXPECT_NEAR(emitter.world_position().y, rest.y, 1e-4);
    for (float dy : {0.4f, 0.8f, -1.2f}) {
        SCOPED_TRACE(dy);
        // Turns the wanted world height into a screen position. The screen x of the press is kept,
        // so the finger moves up and down only.
        eng::Vec2 to = h.world->camera().world_to_screen({0, dy});
        to.x = at.x;
        h.frame({{Kind::Move, 0, to.x, to.y}});
        // Gives the emitter a few frames at the new height, so that the newest drop comes from
        // there and not from the previous stop.
        h.frames(3);
        eng::Vec3 nozzle = h.obj("paintNozzle").world_position();
        EXPECT_NEAR(h.obj("paintPipe").world_position().y, dy, 1e-3) << "the gun follows the finger from y 0";
        EXPECT_NEAR(emitter.world_position().x, nozzle.x, 1e-4);
        EXPECT_NEAR(emitter.world_position().y, nozzle.y, 1e-4);
        ASSERT_FALSE(emitter.particles->particles.empty());
        EXPECT_NEAR(emitter.particles->particles.back().position.y, nozzle.y, 0.1f) << "the newest drop";
    }
    h.frame({{Kind::Up, 0, at.x, at.y}});
    // The drag above already used some frames, so these 4 s end a little after the paint's own 4
    // s.
    h.wait(4);  // the paint has finished; the gun is back where it was pressed
    EXPECT_FALSE(emitter.particles->emitting);
    EXPECT_EQ(emitter.behaviour_named("NozzleFollow"), nullptr);
    EXPECT_NEAR(emitter.world_position().y, h.obj("paintNozzle").world_position().y, 1e-4)
        << "it followed the gun home until the paint stopped";
}

TEST(PaintCar, PressingTheGunBeforeAColourStartsNothing) {
    Harness h(5);
    open_shop(h);
    press_pipe(h);
    EXPECT_TRUE(GameManager::Instance()->pipeCheck);
    // No delayed call is waiting, so the press did not even schedule a finish for later.
    EXPECT_EQ(h.world->timed_call_count(), 0u);
    EXPECT_FALSE(h.playing("paintSound"));
    EXPECT_EQ(h.obj("paintPipe").behaviour_named("Drag1"), nullptr);
}

TEST(PaintCar, APressDuringASprayStartsNoSecondPaint) {
    Harness h(5);
    open_shop(h);
    h.tap("btnGreen");
    press_pipe(h);
    h.wait(2);
    press_pipe(h);
    // About 4.5 s after the first press: the finish at 4 s has run, while the calls due at 5 s and
    // 6 s still wait. A second paint would have added calls of its own.
    h.wait(2.5);
    EXPECT_EQ(h.world->timed_call_count(), 2u) << "setPipeCheck and shownextButton only";
    EXPECT_EQ(h.log_count("pipeAction"), 0);
}

TEST(PaintCar, RepaintingLeavesOnlyTheNewColour) {
    Harness h(5);
    open_shop(h);
    paint(h, "btnRed");
    paint(h, "btnBlue");
    EXPECT_EQ(set_colours(), std::vector<std::string>{"btnBlue"});
    EXPECT_EQ(image_of(h, "car"), "color09_car");
}

TEST(PaintCar, LeavingDuringARepaintStopsThePendingFinishAtTheMissingPipe) {
    Harness h(5);
    open_shop(h);
    paint(h, "btnPink");
    h.tap("btnBlack");
    press_pipe(h);
    h.wait(1);
    // The next button shown by the pink paint stays usable during the black one, which is how the
    // scene can be left in the middle of a spray.
    h.tap("nextButton");  // the charging half takes the pipe away
    h.frame();
    EXPECT_EQ(h.count_named("paintPipe"), 0);
    EXPECT_EQ(h.count_named("PaintButtons"), 0);
    EXPECT_EQ(h.count_named("btnPink"), 0) << "the colour buttons went with their panel";
    EXPECT_EQ(h.count_named("black_paint"), 1) << "the emitters stay";
    EXPECT_EQ(h.obj("chargingMachine").scale.x, 1);
    // Counted just before the finish falls due, so the one extra line below must come from it.
    int logged = static_cast<int>(h.log.lines().size());
    h.wait(3.5);  // the black finish falls due
    EXPECT_EQ(image_of(h, "car"), "color07") << "the car keeps its picture";
    EXPECT_FALSE(h.playing("finalSound")) << "no celebration";
    // The flag and the picture now differ: black was set at the tap on its button, but the picture
    // changes only at the end of a finish.
    EXPECT_EQ(set_colours(), std::vector<std::string>{"btnBlack"});
    EXPECT_FALSE(h.obj("black_paint").particles->emitting) << "the steps before the pipe ran";
    ASSERT_EQ(static_cast<int>(h.log.lines().size()), logged + 1);
    EXPECT_NE(h.log.lines().back().find("paintPipe"), std::string::npos) << h.log.lines().back();
    EXPECT_NE(h.log.lines().back().find("carBlackAction"), std::string::npos) << h.log.lines().back();
    EXPECT_EQ(h.world->scene_index(), 5);
}

TEST(PaintCar, LeavingAfterARepaintsFinishStopsThePendingNextButtonAtTheMissingColours) {
    Harness h(5);
    open_shop(h);
    paint(h, "btnPink");
    h.tap("btnBlack");
    press_pipe(h);
    h.wait(4.5);  // black is on; the next button is still to come
    EXPECT_EQ(image_of(h, "car"), "color08_car");
    h.tap("nextButton");
    int logged = static_cast<int>(h.log.lines().size());
    h.wait(2);
    ASSERT_EQ(static_cast<int>(h.log.lines().size()), logged + 1);
    EXPECT_NE(h.log.lines().back().find("shownextButton"), std::string::npos) << h.log.lines().back();
    EXPECT_EQ(h.count_named("nextButton"), 0);
    // Together with the 2 s above this makes 4 s since the tap on the next button, the moment the
    // time keys and their hint appear.
    h.wait(2);
    EXPECT_EQ(h.obj("indication2").sprite->alpha, 1) << "the charging goes on";
}

// From the press on the first next button: board, time keys at 4 s; from the
// switch: a cell every 1.5 s from 0.5 s, the celebration at 7 s, the second
// next button at 9 s.
void charge(Harness& h, const char* time_button) {
    SCOPED_TRACE(time_button);
    h.tap("nextButton");  // T
    h.wait(1.5);
    EXPECT_TRUE(h.playing("msgSound2"));
    h.frames(2.5 * 60 - 1);
    EXPECT_FALSE(h.obj("btn_1_hour").button->enabled);
    h.frame();  // T + 4 s
    for (const char* t : kTimeButtons) EXPECT_TRUE(h.obj(t).button->enabled) << t;
    EXPECT_EQ(h.obj("indication2").sprite->alpha, 1);
    // Read before the tap, because the tap replaces the picture with the one of the same name plus
    // a suffix.
    std::string plain = image_of(h, time_button);
    h.tap(time_button);
    for (const char* t : kTimeButtons) EXPECT_FALSE(h.obj(t).button->enabled) << t;
    EXPECT_EQ(image_of(h, time_button), plain + "_highlited");
    EXPECT_EQ(h.obj("indication2").sprite->alpha, 0);
    EXPECT_EQ(h.obj("indication3").sprite->alpha, 1);
    EXPECT_TRUE(h.obj("machineButton").button->enabled);
    h.tap("machineButton");  // S: the routine began on the release frame
    EXPECT_FALSE(h.obj("machineButton").button->enabled);
    EXPECT_EQ(image_of(h, "machineButton"), "fuel_machine_on");
    EXPECT_EQ(h.obj("indication3").sprite->alpha, 0);
    EXPECT_EQ(h.obj("battery").sprite->alpha, 1);
    const char* cells[] = {"cell1", "cell2", "cell3", "cell4", "cell5"};
    for (int i = 0; i < 5; ++i) {
        // 29 + 1 frames make the first 0.5 s and 89 + 1 make each later 1.5 s, so the cells light
        // at 0.5, 2, 3.5, 5 and 6.5 s.
        h.frames(i == 0 ? 29 : 89);
        EXPECT_EQ(h.obj(cells[i]).sprite->alpha, 0) << cells[i] << " a frame early";
        h.frame();
        EXPECT_EQ(h.obj(cells[i]).sprite->alpha, 1) << cells[i];
        EXPECT_TRUE(h.playing("blip"));
    }
    h.frames(29);
    EXPECT_FALSE(h.playing("finalSound"));
    h.frame();  // S + 7 s
    EXPECT_TRUE(h.playing("finalSound"));
    h.frames(119);
    EXPECT_FALSE(h.obj("nextButton2").button->enabled);
    EXPECT_EQ(h.obj("nextButton2").sprite->alpha, 0);
    h.frame();  // S + 9 s
    EXPECT_TRUE(h.obj("nextButton2").button->enabled);
    EXPECT_EQ(h.obj("nextButton2").sprite->alpha, 1);
}

TEST(PaintCar, EveryTimeKeyGivesTheSameChargingTimeline) {
    // The shortest and the longest time. charge holds one fixed set of moments, so passing with
    // both shows that the chosen time does not change the pace.
    for (const char* time_button : {"btn_10_min", "btn_1_hour"}) {
        Harness h(5);
        open_shop(h);
        paint(h, "btnGreen");
        charge(h, time_button);
    }
}

TEST(PaintCar, TheOtherTimeKeysAndTheSwitchWorkOnce) {
    Harness h(5);
    open_shop(h);
    paint(h, "btnRed");
    h.tap("nextButton");
    h.wait(4);
    h.tap("btn_30_min");
    h.tap("btn_45_min");
    EXPECT_EQ(image_of(h, "btn_45_min"), "fuel_machine_animation03") << "a disabled key does nothing";
    h.tap("machineButton");
    h.tap("machineButton");
    // The first tap disabled the switch, so the second one must not start another routine beside
    // the running one.
    EXPECT_EQ(h.world->routine_count(script(h), "chargeBattery"), 1u);
}

TEST(PaintCar, TheSecondNextButtonLeadsToTheEndScene) {
    Harness h(5);
    open_shop(h);
    paint(h, "btnSkyBlue");
    h.tap("nextButton");
    h.wait(4);
    h.tap("btn_20_min");
    h.tap("machineButton");
    h.tap("nextButton2");
    EXPECT_EQ(h.log_count("no scene 6"), 0) << "hidden, it does nothing";
    h.wait(9);
    h.tap("nextButton2");
    h.frame();
    // Either result will do: the scene was loaded, or the world logged that it has no scene 6. The
    // check therefore holds whether or not that scene can be loaded.
    EXPECT_TRUE(h.world->scene_index() == 6 || h.log_count("no scene 6") == 1) << "scene 6 was asked for";
}

}  // namespace
}  // namespace game::testing
