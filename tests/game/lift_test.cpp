/*
 * Plays scene 1 from its load to the change to scene 2 and checks where things stand at set
 * moments of the 1/60 s clock. Each test builds its own Harness, so no state passes between them.
 * The lift's times count from T, the frame in which the finger leaves lifterButton: the lifter
 * tilts, takes the car over from the truck, the truck drives off, the stars play and nextButton
 * wakes. A tap takes two frames itself, which the exact frame counts have to include.
 */
#include <gtest/gtest.h>

#include "harness.hpp"

namespace game::testing {
namespace {

// Returned by value, so a reading can be compared with one taken frames later. The car's own
// position would not do, since its parent changes on the way.
eng::Vec3 world_of(Harness& h, const char* name) {
    return h.obj(name).world_position();
}

TEST(LiftCar, OpeningTimeline) {
    Harness h(1);
    EXPECT_FALSE(h.obj("nextButton").button->enabled);
    EXPECT_EQ(h.obj("nextButton").sprite->alpha, 0);
    EXPECT_EQ(h.obj("indication").sprite->alpha, 0);
    h.wait(1.5);
    EXPECT_NEAR(h.obj("msgDialouge").position.y, 1.29f, 1e-4);
    EXPECT_TRUE(h.playing("msgSound"));
    h.wait(7.5 - 1.5);
    EXPECT_NEAR(h.obj("msgDialouge").position.y, 1.29f, 1e-4) << "the way out waits for its delay";
    h.wait(1.5);  // 9 s: the board has left, the truck comes
    EXPECT_NEAR(h.obj("msgDialouge").position.y, 4.39f, 1e-4);
    EXPECT_TRUE(h.playing("truckSound"));
    float start_x = h.obj("truck").position.x;
    // Two of the four seconds between 9 s and 13 s, so an even drive has the truck midway between
    // start_x and 1.548.
    h.wait(2);
    EXPECT_NEAR(h.obj("truck").position.x, (start_x + 1.548f) / 2, 0.05) << "linear drive";
    EXPECT_NE(h.obj("tyre1").rotation.z, 0);
    h.wait(2);  // 13 s: arrived
    EXPECT_NEAR(h.obj("truck").position.x, 1.548f, 1e-4);
    EXPECT_EQ(h.obj("indication").sprite->alpha, 1);
    float spin = h.obj("tyre1").rotation.z;
    h.wait(1);
    EXPECT_EQ(h.obj("tyre1").rotation.z, spin) << "wheels stop when the truck arrives";
}

TEST(LiftCar, LiftSequenceFromAPressAtT) {
    Harness h(1);
    h.wait(14);
    h.tap("lifterButton");  // T is the release frame
    EXPECT_EQ(h.obj("indication").sprite->alpha, 0);
    h.wait(2);
    EXPECT_NEAR(h.obj("lifter").rotation.z, 35, 1e-3);
    h.wait(2);  // T+4
    EXPECT_NEAR(h.obj("lifter").rotation.z, 25, 1e-3);
    // The world angle, because the car hangs from the lifter by now and its own rotation is
    // relative to that.
    EXPECT_NEAR(h.obj("car").world_rotation_z(), 20.7162f, 1e-3);
    EXPECT_EQ(h.obj("car").parent(), &h.obj("lifter"));
    h.wait(0.2);  // T+4.2: the truck leaves without the car
    eng::Vec3 car = world_of(h, "car");
    h.wait(2.5);
    EXPECT_GT(h.obj("truck").position.x, 1.548f + 1);
    eng::Vec3 car_later = world_of(h, "car");
    EXPECT_NEAR(car_later.x, car.x, 1e-4);
    EXPECT_NEAR(car_later.y, car.y, 1e-4);
    h.wait(0.5);  // T+7.2: celebration
    EXPECT_TRUE(h.obj("stars").particles->playing());
    EXPECT_TRUE(h.obj("stars1").particles->playing());
    EXPECT_TRUE(h.obj("stars2").particles->playing());
    EXPECT_TRUE(h.playing("finalSound"));
    h.wait(2);  // T+9.2
    EXPECT_NEAR(h.obj("truck").position.x, 11.52f, 1e-4);
    EXPECT_TRUE(h.obj("nextButton").button->enabled);
    EXPECT_EQ(h.obj("nextButton").sprite->alpha, 1);
    EXPECT_FALSE(h.playing("truckSound"));
}

TEST(LiftCar, CarKeepsItsWorldPlaceWhenHandedToTheLifter) {
    Harness h(1);
    h.wait(14);
    h.tap("lifterButton");
    // 239 frames after the release, the last frame in which the truck still carries the car.
    h.frames(4 * 60 - 1);
    eng::Vec3 before = world_of(h, "car");
    ASSERT_EQ(h.obj("car").parent(), &h.obj("truck"));
    h.frame();  // T+4: the tilt ends and the car is handed over in the same frame
    ASSERT_EQ(h.obj("car").parent(), &h.obj("lifter"));
    eng::Vec3 after = world_of(h, "car");
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.y, before.y, 1e-4);
    EXPECT_NEAR(h.obj("car").world_rotation_z(), 20.7162f, 1e-3);
    h.frame();
    EXPECT_NEAR(h.obj("car").world_rotation_z(), 20.7162f, 1e-3) << "no jump after the hand-over";
    EXPECT_NEAR(world_of(h, "car").x, before.x, 1e-4);
}

TEST(LiftCar, NextButtonStaysHiddenUntilTwoSecondsAfterTheCelebration) {
    Harness h(1);
    h.wait(14);
    h.tap("lifterButton");
    // 9.2 s is 552 frames. 550 pass here, then the finger goes down in T+551 and comes up in
    // T+552, the frame in which the button wakes.
    h.frames(static_cast<int>(9.2 * 60) - 2);
    EXPECT_FALSE(h.obj("nextButton").button->enabled);
    EXPECT_EQ(h.obj("nextButton").sprite->alpha, 0);
    h.tap("nextButton");  // lifted at T+9.2, before that frame's Timed call
    h.frame();
    EXPECT_EQ(h.world->scene_index(), 1) << "a hidden next button does nothing";
    EXPECT_TRUE(h.obj("nextButton").button->enabled);
    EXPECT_EQ(h.obj("nextButton").sprite->alpha, 1);
}

TEST(LiftCar, PressBeforeTheTruckArrivesStartsTheLiftAtOnce) {
    Harness h(1);
    h.wait(2);
    h.tap("lifterButton");
    h.wait(2);
    EXPECT_NEAR(h.obj("lifter").rotation.z, 35, 1e-3);
    EXPECT_EQ(h.obj("indication").sprite->alpha, 0);
    // The release was in frame 122, so this wait ends in frame 902, past the arrival in frame 780.
    h.wait(11);  // the truck arrives at 13 s: the hint comes then and stays
    EXPECT_EQ(h.obj("indication").sprite->alpha, 1);
    h.wait(20);
    EXPECT_EQ(h.obj("indication").sprite->alpha, 1);
}

TEST(LiftCar, EveryPressRunsItsOwnLiftAndCelebration) {
    Harness h(1);
    h.wait(14);
    h.tap("lifterButton");
    h.wait(1);
    h.tap("lifterButton");
    EXPECT_EQ(h.world->routine_count(*h.obj("LiftCar").behaviours()[0], "liftCar"), 2u);
    // The second release is 62 frames after the first, so the celebrations fall at T+432 and T+494
    // and the button calls at T+552 and T+614. This wait ends at T+500, the next two at T+560 and
    // T+620, each with one call fewer.
    h.wait(7.3);  // both celebrations have played: two next-button calls wait
    EXPECT_EQ(h.world->timed_call_count(), 2u);
    h.wait(1);
    EXPECT_EQ(h.world->timed_call_count(), 1u);
    EXPECT_TRUE(h.obj("nextButton").button->enabled);
    h.wait(1);
    EXPECT_EQ(h.world->timed_call_count(), 0u);
}

TEST(LiftCar, NothingLeavesTheSceneByItselfAndNextLoadsSceneTwo) {
    Harness h(1);
    h.wait(14);
    h.tap("lifterButton");
    // Far past the button call at T+9.2, so a scene change on a timer would have shown by now.
    h.wait(60);
    EXPECT_EQ(h.world->scene_index(), 1);
    h.tap("nextButton");
    EXPECT_EQ(h.world->scene_index(), 2);
}

}  // namespace
}  // namespace game::testing
