// Engine rules the scene scripts lean on: replaying animators, disabled buttons,
// emitters that have stopped emitting, invisible target areas.
#include "world_fixture.hpp"

namespace eng::testing {
namespace {

using Kind = platform::PointerEvent::Kind;

TEST_F(WorldTest, PlayingAnAnimatorThatIsPlayingLeavesItRunning) {
    ASSERT_EQ(load(R"({"objects": [{"name": "counter", "sprite": {"image": "test/frame1"},
        "animator": {"frames": ["frame1", "frame2", "frame3"], "fps": 6, "loop": true}}]})"),
              "");
    SceneObject& counter = *world->find("counter");
    world->play_animator(counter);
    frames(24);  // 0.4 s: 2.4 frames of the clip at 6 fps
    ASSERT_EQ(counter.animator->frame, 2);
    world->play_animator(counter);  // again, as the balancing counter is every 0.4 s
    EXPECT_EQ(counter.animator->frame, 2);
    frames(10);
    EXPECT_EQ(counter.animator->frame, 0);  // went on from where it was: 3.4 frames in, looped
    world->stop_animator(counter);
    world->play_animator(counter);  // a stopped one starts over
    EXPECT_EQ(counter.animator->frame, 0);
    EXPECT_EQ(counter.animator->time, 0);
}

TEST_F(WorldTest, ADisabledButtonLetsThePressThroughToWhatIsUnder) {
    ASSERT_EQ(load(R"({"objects": [
        {"name": "script", "behaviours": ["Recorder"]},
        {"name": "under", "sprite": {"image": "test/box", "order": 1}, "button": {"handler": "ping"}},
        {"name": "over", "sprite": {"image": "test/box", "order": 5}, "button": {"handler": "pong", "enabled": false}}
    ]})"),
              "");
    Recorder& r = *world->find("script")->get<Recorder>();
    EXPECT_EQ(world->hit_test(screen({0, 0})), world->find("under"));
    frame({finger(Kind::Down, {0, 0})});
    frame({finger(Kind::Up, {0, 0})});
    world->find("over")->button->enabled = true;
    EXPECT_EQ(world->hit_test(screen({0, 0})), world->find("over"));
    frame({finger(Kind::Down, {0, 0})});
    frame({finger(Kind::Up, {0, 0})});
    EXPECT_EQ(r.calls, (std::vector<std::string>{"start@0", "ping@2", "pong@4"}));
}

TEST_F(WorldTest, AnEmitterIsPlayingOnlyWhileItEmits) {
    ASSERT_EQ(load(R"({"objects": [{"name": "spray", "particles": {"image": "test/frame1", "rate": 60,
        "duration": 0.5, "lifetime": 2}}]})"),
              "");
    SceneObject& spray = *world->find("spray");
    world->play_particles(spray);
    frames(29);
    EXPECT_TRUE(world->particles_playing(spray));
    frames(2);
    EXPECT_FALSE(world->particles_playing(spray));  // its last particles still fade
    EXPECT_FALSE(spray.particles->particles.empty());
    world->play_particles(spray);  // "play it if it is not playing" restarts it at once
    EXPECT_TRUE(world->particles_playing(spray));
    world->stop_particles(spray);
    EXPECT_FALSE(world->particles_playing(spray));
}

TEST_F(WorldTest, BoundsFromASizeAloneMakeAnInvisibleArea) {
    ASSERT_EQ(load(R"({"objects": [{"name": "area", "position": [1, -0.5, 0], "scale": [2, 1, 1],
        "bounds": {"size": [1.5, 0.8]}}]})"),
              "");
    Rect b;
    ASSERT_TRUE(world->find("area")->drawn_bounds(b));
    EXPECT_FLOAT_EQ(b.min_x, -0.5f);
    EXPECT_FLOAT_EQ(b.max_x, 2.5f);
    EXPECT_FLOAT_EQ(b.min_y, -0.9f);
    EXPECT_FLOAT_EQ(b.max_y, -0.1f);
    std::string error = load(R"({"objects": [{"name": "area", "bounds": {"size": [0, 1]}}]})", 1);
    EXPECT_NE(error.find("object \"area\": \"bounds\" \"size\" must be positive"), std::string::npos)
        << error;
}

}  // namespace
}  // namespace eng::testing
