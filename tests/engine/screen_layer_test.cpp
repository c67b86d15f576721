// Results handed over from other threads, and screen layers above the scene.
#include <gtest/gtest.h>

#include <thread>

#include "world_fixture.hpp"

namespace eng::testing {
namespace {

using Kind = platform::PointerEvent::Kind;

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

constexpr const char* kPingScene = R"({"objects": [
  {"name": "r", "behaviours": ["Recorder"]},
  {"name": "pad", "behaviours": ["TouchLog"], "touchBox": {"size": [9, 5]}}
]})";

TEST_F(WorldTest, PostedJobsRunAtTheStartOfTheNextFrameOnTheFrameThread) {
    ASSERT_EQ(load(kPingScene), "");
    auto* r = world->find("r")->get<Recorder>();
    BehaviourHandle handle = r->handle();
    std::thread::id frame_thread = std::this_thread::get_id(), ran_on;
    std::thread other([&] {
        world->post(handle, [&] {
            ran_on = std::this_thread::get_id();
            r->ping();
        });
    });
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
    world->post(handle, [&] { ran = true; });  // r went at the end of that frame
    frame();
    EXPECT_FALSE(ran);
}

TEST_F(WorldTest, PostedJobThatMissesAnObjectEndsThereAndTheFrameGoesOn) {
    ASSERT_EQ(load(kPingScene), "");
    auto* r = world->find("r")->get<Recorder>();
    world->post(r->handle(), [r] { r->look_missing(); });
    frame();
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
    for (int i = 0; i < 120; ++i) frame({finger(Kind::Down, {0, 0})});
    EXPECT_EQ(world->now(), before);
    EXPECT_EQ(r->calls.size(), 1u) << "no Timed call falls due while covered";
    EXPECT_TRUE(pad->events.empty());
    EXPECT_EQ(layer.seen.size(), 120u);
    EXPECT_NEAR(layer.advanced, 2.0, 1e-9);

    layer.covering = false;
    layer.take_all = false;
    frame({finger(Kind::Down, {0, 0})});
    ASSERT_FALSE(pad->events.empty()) << "a layer that does not take a finger leaves it to the scene";
    EXPECT_EQ(pad->events.front(), "down0");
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

// A banner's band: the layer asks for pixels at the top, the game goes on beside it.
class BandLayer : public ScreenLayer {
public:
    float pixels = 0;
    bool covers() const override { return false; }
    bool touch(const platform::PointerEvent&, Vec2) override { return false; }
    void draw(ScreenPainter&) override {}
    float band(const Camera&) const override { return pixels; }
};

TEST_F(WorldTest, TheViewMakesRoomForALayersBandButNeverChangesUnderAHeldFinger) {
    ASSERT_EQ(load(kPingScene), "");
    auto* pad = world->find("pad")->get<TouchLog>();
    BandLayer layer;
    world->add_screen_layer(layer);
    const Camera& camera = world->camera();  // 1280 x 720
    frame();
    EXPECT_EQ(camera.band_bottom(), 0);
    EXPECT_NEAR(camera.design_area_pixels().min_y, 0, 1e-3);

    layer.pixels = 50;
    frame();
    EXPECT_EQ(camera.band_bottom(), 50);
    EXPECT_NEAR(camera.design_area_pixels().min_y, 50, 1e-3) << "the design area starts below the band";
    EXPECT_NEAR(camera.design_area_pixels().max_y, 720, 1e-3);

    // A finger goes down on the scene: the band changes only once it is lifted.
    frame({finger(Kind::Down, {0, 0})});
    Vec2 held_at = screen({1, 1});
    layer.pixels = 90;
    frames(3);
    EXPECT_EQ(camera.band_bottom(), 50);
    EXPECT_EQ(screen({1, 1}).y, held_at.y) << "the world under the finger stays where it was";
    frame({finger(Kind::Up, {0, 0})});
    EXPECT_EQ(pad->events.back(), "up0");
    frame();
    EXPECT_EQ(camera.band_bottom(), 90);

    layer.pixels = 0;
    frame();
    EXPECT_EQ(camera.band_bottom(), 0) << "no band once no layer wants one";
    world->remove_screen_layer(layer);
}

// The design area fits whole into the screen less the safe area's insets and the
// band, touching it on one pair of sides, and centred in it.
TEST(Camera, TheDesignAreaFitsTheViewLessTheInsetsAndTheBand) {
    struct Case {
        int width, height;
        Camera::Insets safe;
        float band;
    };
    const Case cases[] = {
        {1280, 720, {}, 0},
        {1280, 720, {}, 50},
        {844, 390, {}, 32},
        {844, 390, {47, 0, 47, 21}, 32},
        {2532, 1170, {0, 0, 0, 0}, 90},
        {1024, 768, {}, 90},
        {2520, 1080, {0, 24, 0, 0}, 90},
    };
    for (const Case& c : cases) {
        Camera camera;
        camera.screen_width = c.width;
        camera.screen_height = c.height;
        camera.safe = c.safe;
        camera.band = c.band;
        Rect view = camera.view_pixels(), area = camera.design_area_pixels();
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " band " +
                     std::to_string(c.band));
        EXPECT_NEAR(view.min_y, c.band > 0 ? c.safe.top + c.band : c.safe.top, 1e-4);
        EXPECT_GE(area.min_x, view.min_x - 1e-3f);
        EXPECT_LE(area.max_x, view.max_x + 1e-3f);
        EXPECT_GE(area.min_y, view.min_y - 1e-3f);
        EXPECT_LE(area.max_y, view.max_y + 1e-3f);
        bool fills_width = std::abs(area.max_x - area.min_x - (view.max_x - view.min_x)) < 1e-2f;
        bool fills_height = std::abs(area.max_y - area.min_y - (view.max_y - view.min_y)) < 1e-2f;
        EXPECT_TRUE(fills_width || fills_height);
        EXPECT_NEAR(area.min_x + area.max_x, view.min_x + view.max_x, 1e-2);
        EXPECT_NEAR(area.min_y + area.max_y, view.min_y + view.max_y, 1e-2);
        // The game's own view begins at the band and the whole screen lies around it.
        Rect game = camera.game_rect(), all = camera.visible_rect();
        EXPECT_NEAR(camera.pixel_rect(game).min_y, camera.band_bottom(), 1e-2);
        EXPECT_NEAR(camera.pixel_rect(all).min_y, 0, 1e-2);
        EXPECT_NEAR(camera.pixel_rect(all).max_x, c.width, 1e-2);
    }
}

// A scene that keeps an area a little lower than the design area: a short
// screen looks that much lower, one with room to spare stays on the origin.
TEST(Camera, AnAreaKeptLowerMovesTheViewOnlyAsFarAsTheScreenNeeds) {
    struct Case {
        int width, height;
        float band;
        float middle_y;  // world y at the middle of the view
    };
    const Case cases[] = {
        {1280, 720, 0, -0.35f},  // 16:9: the view is as tall as the kept area
        {844, 390, 32, -0.35f},  // wider, and under a banner: the same
        {1024, 768, 0, 0},       // 4:3: 7.2 units tall, the kept area lies inside around the origin
        {1280, 800, 0, -0.05f},  // 6 units tall: the view goes just low enough
    };
    for (const Case& c : cases) {
        Camera camera;
        camera.screen_width = c.width;
        camera.screen_height = c.height;
        camera.band = c.band;
        camera.kept = {-4.8f, -3.05f, 4.8f, 2.35f};
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_NEAR(camera.middle().y, c.middle_y, 1e-3);
        EXPECT_NEAR(camera.middle().x, 0, 1e-6);
        Rect seen = camera.game_rect();
        EXPECT_LE(seen.min_y, -3.05f + 1e-3f);
        EXPECT_GE(seen.max_y, 2.35f - 1e-3f);
        // The world point at the view's middle is where the screen says it is.
        Rect v = camera.view_pixels();
        EXPECT_NEAR(camera.screen_to_world({(v.min_x + v.max_x) / 2, (v.min_y + v.max_y) / 2}).y, c.middle_y,
                    1e-3);
    }
}

TEST(Log, ManyThreadsWriteWithoutLosingALine) {
    Log log;
    log.set_echo(false);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 500; ++i) log.write("thread " + std::to_string(t));
        });
    for (int i = 0; i < 100; ++i) (void)log.contains("thread 3");
    for (auto& w : writers) w.join();
    EXPECT_EQ(log.snapshot().size(), 2000u);
}

// A long session's log keeps its newest lines, in order, and no more than its bound.
TEST(Log, KeepsTheNewestLinesWithinItsBound) {
    Log log;
    log.set_echo(false);
    log.make_room(50);
    const int written = 3 * static_cast<int>(Log::kMaxLines) + 7;
    for (int i = 0; i < written; ++i) log.write("line " + std::to_string(i));
    const auto lines = log.snapshot();
    ASSERT_LE(lines.size(), Log::kMaxLines);
    ASSERT_GE(lines.size(), Log::kMaxLines / 2);
    EXPECT_EQ(lines.size() + log.dropped(), static_cast<std::size_t>(written));
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], "line " + std::to_string(log.dropped() + i)) << i;
}

}  // namespace
}  // namespace eng::testing
