// Results handed over from other threads, and screen layers above the scene.
#include <gtest/gtest.h>

#include <thread>

#include "world_fixture.hpp"

namespace eng::testing {
namespace {

using Kind = platform::PointerEvent::Kind;

// Answers as the test tells it to and records what it is given. The two switches are independent:
// covering decides whether the game is held, take_all whether a finger goes on to the scene below.
class CoverLayer : public ScreenLayer {
public:
    bool covering = true;
    bool take_all = true;
    std::vector<Kind> seen;
    double advanced = 0;
    bool covers() const override { return covering; }
    bool touch(const platform::PointerEvent& e, Vec2) override {
        seen.push_back(e.kind);
        return take_all;
    }
    void advance(double seconds) override { advanced += seconds; }
    void draw(ScreenPainter&) override {}
};

// The Recorder logs one call when it starts, so a freshly loaded scene already has one entry in
// calls. The pad's touch box is large enough to catch a finger at {0, 0}.
constexpr const char* kPingScene = R"({"objects": [
  {"name": "r", "behaviours": ["Recorder"]},
  {"name": "pad", "behaviours": ["TouchLog"], "touchBox": {"size": [9, 5]}}
]})";

TEST_F(WorldTest, PostedJobsRunAtTheStartOfTheNextFrameOnTheFrameThread) {
    ASSERT_EQ(load(kPingScene), "");
    auto* r = world->find("r")->get<Recorder>();
    // Posting goes by handle and not by pointer, so the world can tell at the time of the frame
    // whether the behaviour still exists.
    BehaviourHandle handle = r->handle();
    std::thread::id frame_thread = std::this_thread::get_id(), ran_on;
    std::thread other([&] {
        world->post(handle, [&] {
            ran_on = std::this_thread::get_id();
            r->ping();
        });
    });
    // Joining here makes sure that the job is queued before the frame runs, and that the locals it
    // captures by reference are not touched by two threads at once.
    other.join();
    EXPECT_EQ(r->calls.size(), 1u);  // only the start-up so far
    frame();
    ASSERT_EQ(r->calls.size(), 2u);
    EXPECT_EQ(r->calls[1], "ping@0");  // the very start of the frame, before it is counted
    EXPECT_EQ(ran_on, frame_thread);
}

TEST_F(WorldTest, PostedJobOfABehaviourThatIsGoneIsDropped) {
    ASSERT_EQ(load(kPingScene), "");
    BehaviourHandle handle = world->find("r")->get<Recorder>()->handle();
    bool ran = false;
    world->post(handle, [&] { ran = true; });
    world->destroy(*world->find("r"));
    frame();  // the job runs first, while the object is only marked
    EXPECT_TRUE(ran);
    ran = false;
    // The handle is now stale, and ran was set back to false so that only this second job could
    // raise it.
    world->post(handle, [&] { ran = true; });  // r went at the end of that frame
    frame();
    EXPECT_FALSE(ran);
}

TEST_F(WorldTest, PostedJobThatMissesAnObjectEndsThereAndTheFrameGoesOn) {
    ASSERT_EQ(load(kPingScene), "");
    auto* r = world->find("r")->get<Recorder>();
    world->post(r->handle(), [r] { r->look_missing(); });
    frame();
    // With "before" still the last entry, nothing after the failed lookup was recorded, yet
    // frame() returned normally.
    EXPECT_EQ(r->calls.back(), "before");
    EXPECT_TRUE(log.contains("missing object \"nobody\""));
}

TEST_F(WorldTest, ACoveringLayerStopsGameTimeAndTakesTheFingers) {
    ASSERT_EQ(load(kPingScene), "");
    auto* r = world->find("r")->get<Recorder>();
    auto* pad = world->find("pad")->get<TouchLog>();
    world->call_after(*r, "ping", 0.5);
    CoverLayer layer;
    world->add_screen_layer(layer);
    Ticks before = world->now();
    // These 120 frames are 2 s of real time, well past the 0.5 s at which the ping would fall due.
    // The layer is given those 2 s through advance while world time stands still.
    for (int i = 0; i < 120; ++i) frame({finger(Kind::Down, {0, 0})});
    EXPECT_EQ(world->now(), before);
    EXPECT_EQ(r->calls.size(), 1u) << "no Timed call falls due while covered";
    EXPECT_TRUE(pad->events.empty());
    EXPECT_EQ(layer.seen.size(), 120u);
    EXPECT_NEAR(layer.advanced, 2.0, 1e-9);

    // The layer stays added with both switches off, so what changes is its answers and not its
    // presence.
    layer.covering = false;
    layer.take_all = false;
    frame({finger(Kind::Down, {0, 0})});
    ASSERT_FALSE(pad->events.empty()) << "a layer that does not take a finger leaves it to the scene";
    EXPECT_EQ(pad->events.front(), "down0");
    // The world belongs to the fixture and outlives this local layer, so the layer has to be taken
    // out before the test returns.
    world->remove_screen_layer(layer);
}

TEST_F(WorldTest, ALayerThatTakesAFingerKeepsItFromTheScene) {
    ASSERT_EQ(load(kPingScene), "");
    auto* pad = world->find("pad")->get<TouchLog>();
    CoverLayer layer;
    layer.covering = false;  // a banner: the game goes on
    world->add_screen_layer(layer);
    Ticks before = world->now();
    frame({finger(Kind::Down, {0, 0})});
    frame({finger(Kind::Up, {0, 0})});
    EXPECT_GT(world->now(), before);
    EXPECT_TRUE(pad->events.empty());
    world->remove_screen_layer(layer);
}

TEST(Log, ManyThreadsWriteWithoutLosingALine) {
    Log log;
    log.set_echo(false);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 500; ++i) log.write("thread " + std::to_string(t));
        });
    // Reading while the writers append puts readers and writers in contention. The result is
    // thrown away because it depends on timing.
    for (int i = 0; i < 100; ++i) (void)log.contains("thread 3");
    for (auto& w : writers) w.join();
    // Four threads with 500 lines each make 2000, which also has to fit within the log's bound.
    EXPECT_EQ(log.snapshot().size(), 2000u);
}

// A long session's log keeps its newest lines, in order, and no more than its bound.
TEST(Log, KeepsTheNewestLinesWithinItsBound) {
    Log log;
    log.set_echo(false);
    log.make_room(50);
    // Going three times past the bound forces lines out again and again, and the odd 7 keeps the
    // count from ending on a multiple of it.
    const int written = 3 * static_cast<int>(Log::kMaxLines) + 7;
    for (int i = 0; i < written; ++i) log.write("line " + std::to_string(i));
    const auto lines = log.snapshot();
    ASSERT_LE(lines.size(), Log::kMaxLines);
    // Half the bound is accepted as the least, which leaves the log free to drop old lines in
    // blocks and not one by one.
    ASSERT_GE(lines.size(), Log::kMaxLines / 2);
    EXPECT_EQ(lines.size() + log.dropped(), static_cast<std::size_t>(written));
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], "line " + std::to_string(log.dropped() + i)) << i;
}

}  // namespace
}  // namespace eng::testing
