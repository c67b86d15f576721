/*
 * Drives scene 4 through a test harness, with simulated taps and stepped time, and checks how a
 * tyre is chosen there. The choice is read back from eighteen flags on the GameManager singleton,
 * which outlives a harness, so a flag set in one run is still there when the next scene starts.
 * Tests that tap first play the opening to its end with open_board, then compare flags, button
 * states and sprite images. Time is counted at 60 frames a second, so the checks at exact moments
 * depend on the number of frames stepped before them.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/game_manager.hpp"
#include "game/scenes/tyre_choice/choose_tyre.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

// The position in this table gives the tyre number: index 0 is tyre 1 and index 17 is tyre 18.
// Reordering the entries would make set_tyres report wrong numbers.
bool GameManager::*const kTyreFlags[] = {&GameManager::tyre1,  &GameManager::tyre2,  &GameManager::tyre3,
                                         &GameManager::tyre4,  &GameManager::tyre5,  &GameManager::tyre6,
                                         &GameManager::tyre7,  &GameManager::tyre8,  &GameManager::tyre9,
                                         &GameManager::tyre10, &GameManager::tyre11, &GameManager::tyre12,
                                         &GameManager::tyre13, &GameManager::tyre14, &GameManager::tyre15,
                                         &GameManager::tyre16, &GameManager::tyre17, &GameManager::tyre18};

// The numbers of the tyre flags that are set.
std::vector<int> set_tyres() {
    std::vector<int> out;
    // Scans upwards, so the result is in ascending order and can be compared whole with an
    // expected vector; an extra flag fails the comparison as surely as a missing one.
    for (int i = 0; i < 18; ++i)
        if (GameManager::Instance()->*kTyreFlags[i]) out.push_back(i + 1);
    return out;
}

std::string image_of(Harness& h, const std::string& name) {
    return h.obj(name).sprite->image->name;
}

// Gives the object name, which has no leading zero: 5 gives "tyre5", while the image of the same
// tyre is named "tyre05".
std::string tyre(int n) {
    return "tyre" + std::to_string(n);
}

// Is every button of the page shown and enabled (true) or hidden and disabled (false)?
void expect_page(Harness& h, int first, bool shown) {
    // A page is nine consecutive numbers: first is 1 for tyres 1 to 9, or 10 for tyres 10 to 18.
    for (int n = first; n < first + 9; ++n) {
        EXPECT_EQ(h.obj(tyre(n)).sprite->alpha, shown ? 1 : 0) << tyre(n);
        EXPECT_EQ(h.obj(tyre(n)).button->enabled, shown) << tyre(n);
    }
}

// Plays the opening until the tyre board is open.
void open_board(Harness& h) {
    h.wait(4);
}

TEST(ChooseTyre, OpeningClearsTheEarlierChoiceHidesPageTwoAndOpensTheBoardAtFourSeconds) {
    // Must be set before the harness is built, because the flags are expected to be clear as soon
    // as the scene has started.
    GameManager::Instance()->tyre7 = true;  // chosen on an earlier pass
    Harness h(4);
    EXPECT_TRUE(set_tyres().empty());
    EXPECT_EQ(h.log_count("ChooseTyre: no ad controller"), 1) << "the start-up goes on without ads";
    expect_page(h, 1, true);
    expect_page(h, 10, false);
    EXPECT_FALSE(h.obj("nextButton").button->enabled);
    EXPECT_EQ(h.obj("nextButton").sprite->alpha, 0);
    EXPECT_EQ(h.obj("tyreBase").scale.x, 0);
    h.wait(1.5);
    EXPECT_NEAR(h.obj("msgDialouge").position.y, 0.07f, 1e-4);
    EXPECT_TRUE(h.playing("msgSound"));
    h.wait(1);  // 2.5 s
    EXPECT_NEAR(h.obj("msgDialouge").position.y, 0.07f, 1e-4) << "the board waits 2.5 s before leaving";
    // From 2.5 s, 89 frames stop one frame short of 4 s; the 90th completes the remaining 1.5 s.
    h.frames(89);
    EXPECT_EQ(h.obj("tyreBase").scale.x, 0);
    h.frame();  // 4 s
    EXPECT_NEAR(h.obj("msgDialouge").position.y, -4.5f, 1e-4);
    EXPECT_EQ(h.obj("tyreBase").scale.x, 1);
    EXPECT_EQ(h.obj("tyreBase").scale.y, 1);
    EXPECT_EQ(h.obj("tyreBase").scale.z, 0);
}

TEST(ChooseTyre, ArrowsTurnThePagesAndPressingTheShownPagesArrowChangesNothing) {
    Harness h(4);
    open_board(h);
    struct Step {
        const char* arrow;
        bool page2_shown;
    };
    // The second press of the same arrow is the one that must change nothing; the last step shows
    // that page 2 can be opened again after going back.
    for (Step step :
         {Step{"arrowRightButton", true}, Step{"arrowRightButton", true}, Step{"arrowLeftButton", false},
          Step{"arrowLeftButton", false}, Step{"arrowRightButton", true}}) {
        SCOPED_TRACE(step.arrow);
        h.tap(step.arrow);
        expect_page(h, 1, !step.page2_shown);
        expect_page(h, 10, step.page2_shown);
        h.frame();  // the page dots look once a frame
        EXPECT_EQ(h.obj("pageDot1").sprite->alpha, step.page2_shown ? 0 : 1);
        EXPECT_EQ(h.obj("pageDot2").sprite->alpha, step.page2_shown ? 1 : 0);
    }
    // Each page keeps the buttons it found by its tag.
    auto& script = *h.obj("ChooseTyre").get<ChooseTyre>();
    EXPECT_EQ(script.tyres1.size(), 9u);
    EXPECT_EQ(script.tyres2.size(), 9u);
    for (eng::SceneObject* t : script.tyres2) EXPECT_EQ(t->tag, "tyre2") << t->name;
}

TEST(ChooseTyre, ChoicesOnBothPagesSetOneFlagAndPutTheDesignOnBothWheels) {
    struct Case {
        int tyre;
        const char* image;
    };
    // The first, middle and last tyre of both pages, to catch a numbering that slips at a page's
    // edge.
    for (Case c : {Case{1, "tyre01"}, Case{5, "tyre05"}, Case{9, "tyre09"}, Case{10, "tyre10"},
                   Case{14, "tyre14"}, Case{18, "tyre18"}}) {
        SCOPED_TRACE(c.tyre);
        Harness h(4);
        open_board(h);
        if (c.tyre > 9) h.tap("arrowRightButton");
        h.tap(tyre(c.tyre));
        EXPECT_EQ(set_tyres(), std::vector<int>{c.tyre});
        EXPECT_EQ(image_of(h, "default_tyre1"), c.image);
        EXPECT_EQ(image_of(h, "default_tyre2"), c.image);
        EXPECT_TRUE(h.obj("stars").particles->playing());
        EXPECT_TRUE(h.playing("finalSound"));
    }
}

TEST(ChooseTyre, TheLastChoiceWinsAndEveryChoiceCelebrates) {
    Harness h(4);
    open_board(h);
    h.tap("arrowRightButton");
    h.tap("tyre12");
    h.wait(0.5);
    h.tap("arrowLeftButton");
    h.tap("tyre3");
    EXPECT_EQ(set_tyres(), std::vector<int>{3});
    EXPECT_EQ(image_of(h, "default_tyre1"), "tyre03");
    EXPECT_EQ(image_of(h, "default_tyre2"), "tyre03");
    // The first choice is only about half a second old here, so its two-second call is still
    // pending beside the second one.
    EXPECT_EQ(h.world->timed_call_count(), 2u) << "each choice asks for the next button";
    h.wait(3);
    EXPECT_EQ(h.world->timed_call_count(), 0u);
    EXPECT_TRUE(h.obj("nextButton").button->enabled);
    EXPECT_TRUE(h.obj("tyre3").button->enabled) << "the tyre buttons stay enabled after a choice";
}

TEST(ChooseTyre, HiddenTyreButtonsLetTheFingerThroughToTheShownPage) {
    Harness h(4);
    open_board(h);
    // tyre10 lies exactly over tyre1: with page 2 hidden the press reaches tyre1
    ASSERT_NEAR(h.screen_of("tyre10").x, h.screen_of("tyre1").x, 1e-3);
    // The tap goes to a screen position, not to the named object, so the flag shows which button
    // received it.
    h.tap("tyre10");
    EXPECT_EQ(set_tyres(), std::vector<int>{1});
    h.tap("arrowRightButton");
    h.tap("tyre1");
    EXPECT_EQ(set_tyres(), std::vector<int>{10});
}

TEST(ChooseTyre, NextButtonComesTwoSecondsAfterTheFirstChoiceAndLeadsToThePaintShop) {
    Harness h(4);
    open_board(h);
    h.tap("nextButton");
    EXPECT_EQ(h.world->scene_index(), 4) << "a hidden next button does nothing";
    h.tap("tyre2");  // chosen on the release frame T
    // 119 frames, one short of the two seconds; the single frame below is the 120th.
    h.frames(2 * 60 - 1);
    EXPECT_FALSE(h.obj("nextButton").button->enabled);
    EXPECT_EQ(h.obj("nextButton").sprite->alpha, 0);
    h.frame();  // T + 2 s
    EXPECT_TRUE(h.obj("nextButton").button->enabled);
    EXPECT_EQ(h.obj("nextButton").sprite->alpha, 1);
    h.tap("nextButton");
    h.frame();
    // Accepts either outcome, scene 5 loaded or its absence logged once, so the test doesn't
    // depend on that scene being available.
    EXPECT_TRUE(h.world->scene_index() == 5 || h.log_count("no scene 5") == 1) << "scene 5 was asked for";
}

}  // namespace
}  // namespace game::testing
