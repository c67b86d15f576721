/*
 * Attaches small behaviours to a bare "carrier" object, advances whole frames and compares its
 * position, scale, turn or alpha with values worked out by hand. The random blink is checked
 * against a second generator with the same seed, and persistence by loading one fixture three
 * times. Each test or table row builds its own Harness, but SlideEffect::isSlideEffectDone and
 * BgSoundController::Instance() are static and belong to no single object.
 */
#include "game/effects/effects.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/random.hpp"
#include "game/effects/persistence.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

using Attach = std::function<void(eng::World&, eng::SceneObject&)>;
template <class E>
Attach attach() {
    // Hides the effect's type behind one signature, so that different effects can share a table.
    // It passes no constructor arguments, which is why SlideEffect, given four, has a test of its
    // own.
    return [](eng::World& w, eng::SceneObject& o) { w.add<E>(o); };
}

// Probes within a case must be in rising order of time, because the test only ever runs forward by
// the difference to the previous one.
struct Probe {
    double at;    // seconds after the effect was added
    float value;  // expected value of the watched property
};

struct EffectCase {
    const char* name;
    Attach add;
    eng::Vec3 position, scale;
    float rotation;
    // which property is watched
    float (*read)(const eng::SceneObject&);
    std::vector<Probe> probes;
};

float scale_x(const eng::SceneObject& o) {
    return o.scale.x;
}
float scale_y(const eng::SceneObject& o) {
    return o.scale.y;
}
float scale_z(const eng::SceneObject& o) {
    return o.scale.z;
}
float pos_x(const eng::SceneObject& o) {
    return o.position.x;
}
float pos_y(const eng::SceneObject& o) {
    return o.position.y;
}
float rot_z(const eng::SceneObject& o) {
    return o.rotation.z;
}

// Expected values follow from the starting state. ButtonEffect turns from +5 to -5 at 45 degrees a
// second, so it is at 5 - 4.5 = 0.5 after 0.1 s, turns back at 10 / 45 = 0.222 s and is at -1.5 by
// 0.3 s. ScaleBtnEffect adds 0.1 to each axis, taking x from 0.5 to 0.6 and y from 0.7 to 0.8.
TEST(Effects, EachEffectsTweenFromTheCarriersStateAtStart) {
    const EffectCase cases[] = {
        // scale x to 0.98 at 0.1 per second, linear, ping-pong: 0.2 s each way from x 1
        {"ArrowEffect",
         attach<ArrowEffect>(),
         {1, 2, 0},
         {1, 1, 1},
         0,
         scale_x,
         {{0.1, 0.99f}, {0.2, 0.98f}, {0.3, 0.99f}, {0.4, 1.0f}}},
        {"ArrowEffect keeps y", attach<ArrowEffect>(), {1, 2, 0}, {1, 1, 1}, 0, scale_y, {{0.1, 1.0f}}},
        // turned to +5 first, then to -5 at 45 degrees per second, ping-pong
        {"ButtonEffect",
         attach<ButtonEffect>(),
         {1, 2, 0},
         {1, 1, 1},
         0,
         rot_z,
         {{0, 5.0f}, {0.1, 0.5f}, {0.2, -4.0f}, {0.3, -5.0f + 45 * (0.3f - 10.0f / 45)}}},
        // from a scale of 0.5 (taken at start) to 0.6 over 0.5 s and back
        {"ScaleBtnEffect",
         attach<ScaleBtnEffect>(),
         {1, 2, 0},
         {0.5f, 0.7f, 1},
         0,
         scale_x,
         {{0.5, 0.6f}, {1.0, 0.5f}}},
        {"ScaleBtnEffect y", attach<ScaleBtnEffect>(), {1, 2, 0}, {0.5f, 0.7f, 1}, 0, scale_y, {{0.5, 0.8f}}},
        {"PlayButtonTween",
         attach<PlayButtonTween>(),
         {1, 2, 0},
         {1, 1, 1},
         0,
         scale_x,
         {{0.25, 1.03f}, {0.5, 1.06f}, {1.0, 1.0f}}},
        {"PlayButtonTween depth", attach<PlayButtonTween>(), {1, 2, 0}, {1, 1, 1}, 0, scale_z, {{0.5, 0.0f}}},
        // bob 0.2 down from where it is at start, easeOutSine, 0.5 s
        {"DownArrowEffect",
         attach<DownArrowEffect>(),
         {1, 2, 0},
         {1, 1, 1},
         0,
         pos_y,
         {{0.25, 2 - 0.2f * std::sin(3.14159265f / 4)}, {0.5, 1.8f}, {1.0, 2.0f}}},
        {"LeftArrowEffect",
         attach<LeftArrowEffect>(),
         {1, 2, 0},
         {1, 1, 1},
         0,
         pos_x,
         {{0.5, 1.2f}, {1.0, 1.0f}}},
        // turned by 5 first, then towards -15000 at 20 degrees per second, no loop
        {"Rotation",
         attach<Rotation>(),
         {1, 2, 0},
         {1, 1, 1},
         30,
         rot_z,
         {{0, 35.0f}, {1, 15.0f}, {10, -165.0f}}},
    };
    for (const EffectCase& c : cases) {
        // A new world for each case keeps the tweens of one effect from running on into the next.
        Harness h(std::string("effects.json"));
        eng::SceneObject& o = h.obj("carrier");
        o.position = c.position;
        o.scale = c.scale;
        o.rotation.z = c.rotation;
        // The state is set before the effect is added, because the tween takes its starting values
        // from the carrier.
        c.add(*h.world, o);
        int done = 0;
        for (const Probe& p : c.probes) {
            // A probe at 0 s gives zero frames, so it reads what adding the effect changed at
            // once, such as the 5 degree turn of Rotation from 30 to 35.
            int frames = static_cast<int>(std::llround(p.at * 60));
            h.frames(frames - done);
            done = frames;
            EXPECT_NEAR(c.read(o), p.value, 2e-3) << c.name << " at " << p.at << " s";
        }
    }
}

TEST(Effects, ArrowEffectsTakeThePositionOfAMovingCarrierWhenTheyStart) {
    Harness h(std::string("effects.json"));
    eng::SceneObject& o = h.obj("carrier");
    o.position = {0, 0, 0};
    h.world->tween(o, nullptr, eng::TweenRequest{eng::TweenKind::Move, eng::kAxisY, {0, 3, 0}, 1});
    h.wait(0.5);
    float y_at_start = o.position.y;
    // The first move must end here, or two tweens would drive y together. The bob then has to
    // start from the height reached, not from 0, where the carrier began.
    h.world->tweens().stop(o);
    h.world->add<DownArrowEffect>(o);
    h.wait(0.5);
    EXPECT_NEAR(o.position.y, y_at_start - 0.2f, 1e-3);
    h.wait(0.5);
    EXPECT_NEAR(o.position.y, y_at_start, 1e-3);
}

// First frame after `after` at which a wait falling due at `due` has run out.
int frame_due(eng::Ticks due, int after) {
    // Starts one frame after the given one, so a wait never ends in the frame in which it began.
    int n = after + 1;
    while (!eng::is_due(due, eng::fixed_frame_time(n))) ++n;
    return n;
}

TEST(Effects, BlinkPhasesFollowTheSeededGenerator) {
    Harness h(std::string("effects.json"));
    const std::uint64_t seed = 1234;
    // Reseeding has to come before the effect is added, since adding it already draws the first
    // hidden time.
    h.world->random().reseed(seed);
    eng::Random mirror(seed);
    eng::SceneObject& o = h.obj("carrier");
    auto& blink = h.world->add<BlinkEffect>(o);  // at time 0, before frame 1
    // The draws must be made in the order the effect makes them: hidden, shown, hidden.
    float hidden1 = mirror.unit(), shown1 = mirror.unit(), hidden2 = mirror.unit();
    EXPECT_EQ(o.sprite->alpha, 0);
    EXPECT_FLOAT_EQ(blink.time, hidden1);

    int shown_at = frame_due(eng::to_ticks(hidden1), 0);
    // The second wait counts from the moment the first fell due, not from the frame that noticed
    // it. With 0.305 s hidden and 0.505 s shown, the sum of 0.81 s falls due on frame 49; counting
    // from frame 19 would give frame 50.
    int hidden_again_at = frame_due(eng::to_ticks(hidden1) + eng::to_ticks(shown1), shown_at);
    h.frames(shown_at - 1);
    EXPECT_EQ(o.sprite->alpha, 0);
    h.frame();
    EXPECT_EQ(o.sprite->alpha, 1);
    EXPECT_FLOAT_EQ(blink.time, shown1);
    h.frames(hidden_again_at - shown_at - 1);
    EXPECT_EQ(o.sprite->alpha, 1);
    h.frame();
    EXPECT_EQ(o.sprite->alpha, 0) << "a new blink routine began";
    EXPECT_FLOAT_EQ(blink.time, hidden2);
    EXPECT_EQ(h.world->routine_count(blink, "blinkEffect"), 1u) << "one routine at a time";
}

TEST(Effects, SlideEffectTurnsOnceAndRemovesItself) {
    Harness h(std::string("effects.json"));
    eng::SceneObject& o = h.obj("carrier");
    auto& slide = h.world->add<SlideEffect>(o, 90.0f, 1.0f, 0.0f, std::string("z"));
    // Adding the component leaves the static flag true; it drops to false only once the routine is
    // started by hand, and is true again when the turn has ended.
    EXPECT_TRUE(SlideEffect::isSlideEffectDone) << "nothing starts its routine";
    h.world->start_routine(slide, "slideEffect",
                           slide.slideEffect(slide.angle, slide.time, slide.speed, slide.axis));
    EXPECT_FALSE(SlideEffect::isSlideEffectDone);
    h.wait(0.5 + 1.0);
    EXPECT_NEAR(o.rotation.z, 90, 1e-3);
    EXPECT_TRUE(SlideEffect::isSlideEffectDone);
    // Removal takes effect a frame later, so the component is looked up anew instead of through
    // the slide reference.
    h.frame();
    EXPECT_EQ(o.get<SlideEffect>(), nullptr);
}

// Three loads show three outcomes: music stays the same single object, checked by its address,
// keeper survives each load beside the newly loaded one, giving 3, and plain is replaced, leaving
// 1.
TEST(Persistence, OneMusicObjectAndOneMoreKeeperPerLoad) {
    Harness h(std::string("persist.json"));
    h.frame();
    eng::SceneObject* first_music = &h.obj("music");
    h.reload_fixture("persist.json");
    h.frame();
    h.reload_fixture("persist.json");
    h.frame();
    EXPECT_EQ(h.count_named("music"), 1);
    EXPECT_EQ(&h.obj("music"), first_music);
    EXPECT_EQ(BgSoundController::Instance(), first_music->get<BgSoundController>());
    EXPECT_TRUE(h.playing("music"));
    EXPECT_EQ(h.count_named("keeper"), 3);
    EXPECT_EQ(h.count_named("plain"), 1);
}

}  // namespace
}  // namespace game::testing
