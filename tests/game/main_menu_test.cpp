/*
 * Checks the menu in scene 0: its timed opening, what play and rate-us do, how far from their
 * centres they still answer, and the music across reloads. Times are counted in frames of 1/60 s,
 * so step 3 at 1.7 s is frame 102 and step 4 at 2.2 s is frame 132. Tests that need the finished
 * menu wait 30 frames past step 4. A tap takes two frames and acts on the second, so counts after
 * it start at the release.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/effects/effects.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

// The opening: step 1 at 0 s, step 2 at 1.2 s, step 3 at 1.7 s, step 4 at 2.2 s.
constexpr int kStep3Frame = 102, kStep4Frame = 132;

TEST(MainMenu, StartsWithHiddenDisabledButtonsAndOverlay) {
    Harness h(0);
    for (const char* b : {"playButton", "rateusButton"}) {
        EXPECT_FALSE(h.obj(b).button->enabled) << b;
        EXPECT_EQ(h.obj(b).scale.x, 0) << b;
    }
    EXPECT_EQ(h.obj("Loading").scale.x, 0);
    // No frame has run yet: the sound has to start with the scene load itself.
    EXPECT_TRUE(h.playing("titleArrival"));
}

TEST(MainMenu, OpeningTimeline) {
    Harness h(0);
    h.frames(60);
    EXPECT_NEAR(h.obj("title").position.y, 1.43218f, 1e-4);
    EXPECT_EQ(h.obj("title").get<ArrowEffect>(), nullptr);
    // Up to frame 72, which is step 2 at 1.2 s; the title was already in place at frame 60 but had
    // no effect yet.
    h.frames(72 - 60);
    EXPECT_NE(h.obj("title").get<ArrowEffect>(), nullptr);
    // Stops at frame 101, one short of step 3, so that the next single frame has to be the one
    // that enables the buttons.
    h.frames(kStep3Frame - 1 - 72);
    EXPECT_FALSE(h.obj("playButton").button->enabled);
    h.frame();
    EXPECT_NEAR(h.obj("character").position.x, -2.924811f, 1e-4);
    EXPECT_TRUE(h.obj("playButton").button->enabled);
    EXPECT_TRUE(h.obj("rateusButton").button->enabled);
    EXPECT_TRUE(h.playing("characterArrival"));
    h.frames(kStep4Frame - kStep3Frame);
    EXPECT_NEAR(h.obj("playButton").scale.x, 1, 1e-4);
    EXPECT_FLOAT_EQ(h.obj("playButton").touch_box->size.x, 1);
    EXPECT_FLOAT_EQ(h.obj("rateusButton").touch_box->size.y, 1);
    EXPECT_NE(h.obj("playButton").get<ButtonEffect>(), nullptr);
    EXPECT_NE(h.obj("rateusButton").get<ButtonEffect>(), nullptr);
}

TEST(MainMenu, NoButtonReactsBeforeStepThree) {
    Harness h(0);
    // After 99 frames play is pressed in frame 100 and lifted in 101, just before step 3. Rate-us
    // is touched in frame 102, the frame of step 3 itself, and lifted in 103.
    h.frames(kStep3Frame - 3);
    h.tap("playButton");
    h.tap("rateusButton");
    // 10 s, longer than the 8 s between a press on play and its scene change, so a press that did
    // count would show.
    h.frames(600);
    EXPECT_EQ(h.world->scene_index(), 0);
    EXPECT_EQ(h.log_count("open page"), 0);
}

TEST(MainMenu, PlayWorksOnceAndAsksForSceneOneEightSecondsLater) {
    Harness h(0);
    h.frames(kStep4Frame + 30);
    h.tap("playButton");  // the handler runs on the release frame
    EXPECT_FLOAT_EQ(h.obj("Loading").scale.x, 1);
    EXPECT_FLOAT_EQ(h.obj("MainMenu").scale.x, 0);
    EXPECT_FALSE(h.obj("playButton").button->enabled);
    EXPECT_FALSE(h.obj("rateusButton").button->enabled);
    EXPECT_TRUE(h.obj("loadingAnimation").animator->playing);
    const eng::ImageInfo* frame0 = h.obj("loadingAnimation").sprite->image;
    h.tap("playButton");  // disabled and hidden: nothing
    h.frames(6);
    EXPECT_NE(h.obj("loadingAnimation").sprite->image, frame0) << "the loading clip animates";
    // The second tap used 2 frames and the clip check 6, so 471 more reach frame 479 after the
    // release; the load is due in frame 480.
    h.frames(480 - 2 - 6 - 1);  // 8 s after the release frame, less one
    EXPECT_EQ(h.world->scene_index(), 0);
    h.frame();
    EXPECT_EQ(h.world->scene_index(), 1);
    // The Harness's own load of scene 0 is the first, scene 1 the second; the tap on the disabled
    // button added none.
    EXPECT_EQ(h.world->scene_loads(), 2u);
}

TEST(MainMenu, StepFourStillRunsWhenPlayIsPressedBetweenStepsThreeAndFour) {
    Harness h(0);
    h.frames(kStep3Frame + 10);
    h.tap("playButton");
    ASSERT_FLOAT_EQ(h.obj("MainMenu").scale.x, 0);
    // The release was in frame 114, so 30 more frames end at 144, past step 4 in frame 132.
    h.frames(kStep4Frame - kStep3Frame);
    EXPECT_FLOAT_EQ(h.obj("playButton").touch_box->size.x, 1);
    EXPECT_NE(h.obj("playButton").get<ButtonEffect>(), nullptr);
    EXPECT_NE(h.obj("rateusButton").get<ButtonEffect>(), nullptr);
    // Step 4 must not switch play on again once it has been used.
    EXPECT_FALSE(h.obj("playButton").button->enabled);
}

TEST(MainMenu, RateUsAsksAGrownUpThenOpensTheStorePageOnEveryPressAndChangesNothingElse) {
    Harness h(0);
    h.frames(kStep4Frame + 30);
    for (int i = 0; i < 3; ++i) {
        h.tap("rateusButton");
        EXPECT_TRUE(h.gate_shown()) << "the store page is a way out of the game";
        // Still only the pages of earlier rounds: this round's page may open only after the
        // answer.
        EXPECT_EQ(h.log_count("open page: https://"), i);
        EXPECT_TRUE(h.answer_gate());
        EXPECT_FALSE(h.gate_shown());
    }
    EXPECT_EQ(h.log_count("open page: https://"), 3);
    EXPECT_TRUE(h.obj("playButton").button->enabled);
    EXPECT_TRUE(h.obj("rateusButton").button->enabled);
    EXPECT_FLOAT_EQ(h.obj("Loading").scale.x, 0);
    EXPECT_FLOAT_EQ(h.obj("MainMenu").scale.x, 1);
    h.frames(600);
    EXPECT_EQ(h.world->scene_index(), 0);
}

// Points on a round face's rim, `reach` of its drawn radius out, all the way round.
std::vector<eng::Vec2> rim(const eng::SceneObject& button, float drawn_radius, float reach) {
    std::vector<eng::Vec2> points;
    eng::Vec3 c = button.world_position();
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * 3.14159265f / 4;
        points.push_back(
            {c.x + std::cos(a) * drawn_radius * reach, c.y + std::sin(a) * drawn_radius * reach});
    }
    return points;
}

// The start-up sets both touch boxes to 1 x 1, smaller than the faces (play is
// drawn 0.83 in radius, rate-us 0.56): the whole face still answers, as a circle.
TEST(MainMenu, PlayAnswersOnItsRimAllTheWayRound) {
    // Used only for the button's place. Each point then gets a fresh game, because a press that
    // works hides the menu and starts the loading.
    Harness first(0);
    for (eng::Vec2 p : rim(first.obj("playButton"), 0.83f, 58.0f / 60)) {
        Harness h(0);
        h.frames(kStep4Frame + 30);
        h.tap_at(p);
        EXPECT_FLOAT_EQ(h.obj("Loading").scale.x, 1) << "a tap at " << p.x << ", " << p.y << " did nothing";
    }
}

TEST(MainMenu, RateUsAnswersOnItsRimAndNotInTheCornersOfItsSquare) {
    Harness h(0);
    h.frames(kStep4Frame + 30);
    eng::SceneObject& star = h.obj("rateusButton");
    // The points lie 0.532 out, so those straight up, down and sideways fall outside the 1 x 1
    // box, which reaches 0.5.
    for (eng::Vec2 p : rim(star, 0.56f, 38.0f / 40)) {
        h.tap_at(p);
        EXPECT_TRUE(h.gate_shown()) << "a tap at " << p.x << ", " << p.y << " did nothing";
        // Without closing it, the question would still be up at the next point and that check
        // would pass whatever the star did.
        if (auto cancel = ads::grown_up_gate(*h.world)->close_point()) h.tap_at(*cancel);
    }
    eng::Vec3 c = star.world_position();
    // Half a unit each way is 0.707 from the centre, outside the drawn radius of 0.56.
    for (eng::Vec2 corner : {eng::Vec2{0.5f, 0.5f}, eng::Vec2{-0.5f, -0.5f}}) {
        h.tap_at({c.x + corner.x, c.y + corner.y});
        EXPECT_FALSE(h.gate_shown()) << "the corners of the square round the star answered";
    }
}

TEST(MainMenu, MusicSurvivesReloadsAsOneObject) {
    Harness h(0);
    h.frames(10);
    // Kept as an address, to tell the first music object from one that a reload brings in.
    eng::SceneObject* music = &h.obj("music");
    for (int i = 0; i < 2; ++i) {
        h.world->load_scene(0);
        h.frame();
        h.frames(5);
    }
    EXPECT_EQ(h.world->scene_loads(), 3u);
    EXPECT_EQ(h.count_named("music"), 1);
    EXPECT_EQ(&h.obj("music"), music) << "the first music object is the one that stays";
    EXPECT_TRUE(h.playing("music"));
}

}  // namespace
}  // namespace game::testing
