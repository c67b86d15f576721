/*
 * Plays the closing scene on the fixed step and checks its timed show, the pictures picked from
 * the paint and wheel flags, and the two buttons that leave it. The flags live in the GameManager
 * record, which outlives a Harness, and the Harness constructor loads the scene. So a test first
 * clears the flags, then sets its choices, and then builds the Harness. Waits add up from the
 * load, so changing one shifts the later checkpoints.
 */
#include <gtest/gtest.h>

#include "game/core/game_manager.hpp"
#include "game/core/scene_table.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

std::string image_of(Harness& h, const char* name) {
    return h.obj(name).sprite->image->name;
}

// Every choice flag starts false, as after a fresh start of the game.
void clear_choices() {
    GameManager& s = *GameManager::Instance();
    // A new paint or wheel flag has to be added to these lists, or a choice from one test would
    // carry over into the next.
    for (bool* f : {&s.green, &s.red, &s.skyBlue, &s.brown, &s.pink, &s.black, &s.blue}) *f = false;
    for (bool* f :
         {&s.tyre1, &s.tyre2, &s.tyre3, &s.tyre4, &s.tyre5, &s.tyre6, &s.tyre7, &s.tyre8, &s.tyre9, &s.tyre10,
          &s.tyre11, &s.tyre12, &s.tyre13, &s.tyre14, &s.tyre15, &s.tyre16, &s.tyre17, &s.tyre18})
        *f = false;
}

TEST(End, ClosingShowTimeline) {
    clear_choices();
    Harness h(kEnd);
    EXPECT_EQ(h.obj("default_tyre1").scale.x, 0);
    EXPECT_EQ(h.obj("default_tyre2").scale.y, 0);
    EXPECT_EQ(h.obj("Animation").scale.x, 0);
    // This is frame 89 and the next one is frame 90, so the sound has to start exactly at 1.5 s.
    h.wait(1.5 - 1.0 / 60);
    EXPECT_FALSE(h.playing("msgSound"));
    h.frame();  // 1.5 s: the board has arrived, its sound plays
    EXPECT_NEAR(h.obj("msgDialouge").position.y, 0.07f, 1e-4);
    EXPECT_TRUE(h.playing("msgSound"));
    h.wait(1);  // 2.5 s: on its way out
    EXPECT_NEAR(h.obj("msgDialouge").position.y, 0.07f, 1e-4);
    EXPECT_EQ(h.obj("tyre1").rotation.z, 0);
    h.wait(1);  // 3.5 s: gone; the car drives on the spot
    EXPECT_NEAR(h.obj("msgDialouge").position.y, -4.5f, 1e-4);
    h.wait(1);
    // One second of driving since 3.5 s; the angle is not wrapped, so it reads -200 and not 160.
    EXPECT_NEAR(h.obj("tyre1").rotation.z, -200, 0.5) << "200 degrees a second";
    EXPECT_NEAR(h.obj("tyre2").rotation.z, -200, 0.5);
    EXPECT_NEAR(h.obj("bg").position.x, -19.2f / 8, 1e-3) << "linear, 8 s to x -19.2";
    EXPECT_EQ(h.obj("character").position.x, 7.6f) << "the mascot comes at 6.5 s";
    h.wait(3);  // 7.5 s
    EXPECT_NEAR(h.obj("character").position.x, 3.21f, 1e-4);
    h.wait(1 - 1.0 / 60);
    EXPECT_FALSE(h.playing("comp"));
    EXPECT_EQ(h.obj("Animation").scale.x, 0);
    h.frame();  // 8.5 s: the buttons are in, the show ends
    EXPECT_NEAR(h.obj("homeButton").position.y, 4.55f, 1e-4);
    EXPECT_NEAR(h.obj("reloadButton").position.y, 4.55f, 1e-4);
    EXPECT_TRUE(h.playing("comp"));
    EXPECT_EQ(h.obj("Animation").scale.x, 1);
    EXPECT_TRUE(h.obj("Animation").animator->playing);
    EXPECT_NE(h.obj("homeButton").behaviour_named("ButtonEffect"), nullptr);
    EXPECT_NE(h.obj("reloadButton").behaviour_named("ButtonEffect"), nullptr);
    h.wait(8);  // the background loops from its start again, without a jump in the picture
    // At 16.5 s the scroll has run 13 s since 3.5 s; less one 8 s loop that is 5 s, so x is -19.2
    // x 5 / 8 = -12.
    EXPECT_NEAR(h.obj("bg").position.x, -19.2f * (16.5f - 3.5f - 8) / 8, 1e-3);
    EXPECT_EQ(h.world->routine_count(), 0u);
}

TEST(End, NoChoiceKeepsTheScenePictures) {
    clear_choices();
    Harness h(kEnd);
    EXPECT_EQ(image_of(h, "car"), "car03");
    EXPECT_EQ(image_of(h, "tyre1"), "old_tyre");
    EXPECT_EQ(image_of(h, "tyre2"), "old_tyre");
    EXPECT_EQ(h.obj("default_tyre1").scale.x, 0);
}

TEST(End, TheChosenPaintAndWheelsShow) {
    struct Case {
        // Pointers to members let a row name the flag to set; ->* applies them to the shared
        // record.
        bool GameManager::*colour;
        const char* car;
        bool GameManager::*tyre;
        const char* wheel;
    };
    const Case cases[] = {
        {&GameManager::red, "car03", &GameManager::tyre1, "01 3"},
        {&GameManager::green, "car02", &GameManager::tyre4, "04 3"},
        {&GameManager::skyBlue, "car04", &GameManager::tyre9, "09 1"},
        {&GameManager::brown, "car05", &GameManager::tyre10, "10 1"},
        {&GameManager::black, "car07", &GameManager::tyre11, "11"},
        {&GameManager::pink, "car06", &GameManager::tyre17, "17"},
        {&GameManager::blue, "car08", &GameManager::tyre18, "18"},
    };
    for (const Case& c : cases) {
        // Clears the previous row's flags, so that one paint and one wheel are set when the scene
        // loads.
        clear_choices();
        GameManager::Instance()->*c.colour = true;
        GameManager::Instance()->*c.tyre = true;
        Harness h(kEnd);
        EXPECT_EQ(image_of(h, "car"), c.car);
        EXPECT_EQ(image_of(h, "tyre1"), c.wheel);
        EXPECT_EQ(image_of(h, "tyre2"), c.wheel);
    }
    clear_choices();
}

TEST(End, HomeAndReplayAnswerBeforeTheyHaveSlidIn) {
    clear_choices();
    GameManager::Instance()->pink = true;
    GameManager::Instance()->tyre6 = true;
    {
        Harness h(kEnd);
        h.wait(1);
        // The tap works out its screen point from where the button is at this moment, not from y
        // 4.55, where it stands at 8.5 s.
        h.tap("homeButton");
        EXPECT_EQ(h.world->scene_index(), kMainMenu);
    }
    Harness h(kEnd);
    h.wait(2);
    h.tap("reloadButton");
    EXPECT_EQ(h.world->scene_index(), kLiftCar) << "replay goes to the lift, not the menu";
    EXPECT_TRUE(GameManager::Instance()->pink) << "the choices stay until the tyre and paint scenes";
    EXPECT_TRUE(GameManager::Instance()->tyre6);
    clear_choices();
}

TEST(End, WithoutAnAdControllerTheAdIsSkippedAndTheShowRuns) {
    clear_choices();
    Harness h(kEnd);
    // Finds the log line by this text, so rewording the message means changing it here too.
    EXPECT_EQ(h.log_count("End: no ad controller, no interstitial"), 1);
    EXPECT_EQ(h.world->routine_count(), 1u) << "the rest of the start-up ran";
}

}  // namespace
}  // namespace game::testing
