#include <gtest/gtest.h>

#include "engine/random.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

// Random taps, drags and fingers all over the screen, across every scene that
// exists and many scene loads: nothing may crash, and every scene still plays.
TEST(Monkey, RandomTouchesAndSceneLoadsNeverBreakTheGame) {
    Harness h(0);
    eng::Random dice(20261223);
    using Kind = platform::PointerEvent::Kind;
    const auto& cam = h.world->camera();
    bool down[3] = {false, false, false};
    bool visited[7] = {};
    for (int frame = 0; frame < 6000; ++frame) {
        std::vector<platform::PointerEvent> events;
        for (int f = 0; f < 3; ++f) {
            if (dice.unit() > 0.3f) continue;
            float x = dice.range(0, static_cast<float>(cam.screen_width));
            float y = dice.range(0, static_cast<float>(cam.screen_height));
            Kind kind = !down[f] ? Kind::Down : (dice.unit() < 0.5f ? Kind::Move : Kind::Up);
            down[f] = kind != Kind::Up;
            events.push_back({kind, f, x, y});
        }
        if (dice.unit() < 0.004f) h.world->set_multi_touch(dice.unit() < 0.5f);
        if (dice.unit() < 0.003f) {
            int index = static_cast<int>(dice.range(0, 6.99f)) % 7;
            if (h.world->has_scene(index)) h.world->load_scene(index);
        }
        h.frame(events);
        ASSERT_TRUE(h.world->has_scene(h.world->scene_index()));
        visited[h.world->scene_index()] = true;
    }
    for (int i = 0; i < 7; ++i) EXPECT_EQ(visited[i], h.world->has_scene(i)) << "scene " << i;
    EXPECT_GT(h.world->scene_loads(), 5u);
    // The scenes still play from the start after all that.
    h.world->load_scene(1);
    h.frame();
    h.wait(13.5);
    EXPECT_EQ(h.obj("indication").sprite->alpha, 1);
    EXPECT_EQ(h.count_named("music"), 1);
    h.world->load_scene(2);
    h.frame();
    h.wait(6);
    EXPECT_NEAR(h.obj("pipe").position.x, -2.18f, 1e-4) << "the repair scene's pipe has come in";
    h.world->load_scene(3);
    h.frame();
    h.wait(5);
    EXPECT_EQ(h.obj("indication1").sprite->alpha, 1);
}

}  // namespace
}  // namespace game::testing
