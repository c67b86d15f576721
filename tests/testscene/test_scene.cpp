#include "test_scene.hpp"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/world.hpp"

namespace testscene {
namespace {

using eng::Easing;
using eng::LoopMode;
using eng::Routine;
using eng::TweenKind;

// A tween request in one line: kind, axes, target, seconds, easing.
eng::TweenRequest request(TweenKind kind, unsigned char axes, eng::Vec3 target, float time, Easing easing) {
    eng::TweenRequest r;
    r.kind = kind;
    r.axes = axes;
    r.target = target;
    r.time = time;
    r.easing = easing;
    return r;
}

void set_alpha(eng::SceneObject& o, float a) {
    if (o.sprite) o.sprite->alpha = a;
    if (o.image_view) o.image_view->alpha = a;
    if (o.text) o.text->alpha = a;
}

// Scene 0. The timeline, from the scene's start:
//   0.0 s  crate drops from y 2.2 to -0.2 in 1 s (bounce), spinner turns to 450 degrees in 2 s,
//          target pulses its scale 1 -> 1.2 -> 1 (0.5 s each way), hum plays, the light blinks
//   0.5 s  the title fades in (a Timed call, once)
//   1.0 s  the ticker steps 0.5 to the right, and again every second (wraps after six steps)
//   1.0 s  the slider starts moving from x -4 to -1 (a delayed move, 1 s)
//   2.0 s  the slider arrives: its completion starts the "celebrate" routine
//          (scale 1.3 at once, alpha 0.5 at 2.2 s, back to normal at 2.5 s, turned 45 degrees at 3.0 s)
// Tapping the box toggles its alpha between 1 and 0.5, beeps and fires the sparks.
// Dropping the ball on the target shrinks it to 0.6 and fires the sparks.
// The panel loads scene 1.
class TestScene final : public eng::Behaviour {
public:
    static constexpr float kTickerStart = -4.2f, kTickerStep = 0.5f;
    static constexpr int kTickerSteps = 6;

    std::string_view type_name() const override { return "TestScene"; }
    const eng::OperationTable& operations() const override {
        static const eng::OperationTable table = {
            eng::op("boxPressed", &TestScene::boxPressed),
            eng::op("nextScene", &TestScene::nextScene),
            eng::op("ballDelivered", &TestScene::ballDelivered),
            eng::op("showTitle", &TestScene::showTitle),
            eng::op("tick", &TestScene::tick),
            eng::op("sliderArrived", &TestScene::sliderArrived),
            eng::op("celebrate", &TestScene::celebrate),
        };
        return table;
    }

    void start() override {
        set_alpha(find("title"), 0);
        world().call_after(*this, "showTitle", 0.5);
        world().call_after(*this, "tick", 1, 1);
        tween("crate", request(TweenKind::Move, eng::kAxisY, {0, -0.2f, 0}, 1, Easing::OutBounce));
        auto pulse =
            request(TweenKind::Scale, eng::kAxisX | eng::kAxisY, {1.2f, 1.2f, 1}, 0.5f, Easing::Linear);
        pulse.loop = LoopMode::PingPong;
        tween("target", pulse);
        tween("spinner", request(TweenKind::Rotate, eng::kAxisZ, {0, 0, 450}, 2, Easing::Linear));
        auto slide = request(TweenKind::Move, eng::kAxisX, {-1, 0, 0}, 1, Easing::Linear);
        slide.delay = 1;
        slide.on_complete = "sliderArrived";
        tween("slider", slide);
    }

    void boxPressed() {
        auto& box = find("box");
        set_alpha(box, box.sprite->alpha > 0.75f ? 0.5f : 1.0f);
        world().play_sound(find("beep"));
        world().play_particles(find("sparks"));
    }
    void nextScene() { world().load_scene(1); }
    void ballDelivered() {
        tween("ball",
              request(TweenKind::Scale, eng::kAxisX | eng::kAxisY, {0.6f, 0.6f, 1}, 0.3f, Easing::OutBack));
        world().play_particles(find("sparks"));
        world().play_sound(find("beep"));
    }
    void showTitle() { set_alpha(find("title"), 1); }
    void tick() {
        ++ticks_;
        find("ticker").position.x = kTickerStart + kTickerStep * static_cast<float>(ticks_ % kTickerSteps);
    }
    void sliderArrived() { world().start_routine(*this, "celebrate"); }
    Routine celebrate() {
        find("slider").scale = {1.3f, 1.3f, 1};
        co_await eng::wait(0.2);
        set_alpha(find("slider"), 0.5f);
        co_await eng::wait(0.3);
        set_alpha(find("slider"), 1);
        find("slider").scale = {1, 1, 1};  // its own scale again
        co_await eng::wait(0.5);
        find("slider").rotation.z = 45;
    }

private:
    eng::SceneObject& find(std::string_view name) const { return world().require(name); }
    void tween(std::string_view name, eng::TweenRequest r) { world().tween(find(name), this, std::move(r)); }
    int ticks_ = 0;
};

// Scene 1: the box slides back and forth; the panel goes back to scene 0.
class SecondScene final : public eng::Behaviour {
public:
    std::string_view type_name() const override { return "SecondScene"; }
    const eng::OperationTable& operations() const override {
        static const eng::OperationTable table = {eng::op("backToFirst", &SecondScene::backToFirst)};
        return table;
    }
    void start() override {
        auto r = request(TweenKind::Move, eng::kAxisX, {2, 0, 0}, 1, Easing::InOutSine);
        r.loop = LoopMode::PingPong;
        world().tween(world().require("box"), this, r);
    }
    void backToFirst() { world().load_scene(0); }
};

// Makes its object follow the finger. Released over the drop target's drawn
// bounds, it calls the drop operation (by name) of the script object named by
// "notify"; released anywhere else, the object goes back home.
class TestDrag final : public eng::Behaviour {
public:
    std::string target = "target", notify = "TestScene", on_drop = "ballDelivered";

    std::string_view type_name() const override { return "TestDrag"; }
    bool handles_touch() const override { return true; }
    void start() override { home_ = object().world_position(); }
    void touch_down(const eng::Touch& t) override {
        world().tweens().stop(object());
        eng::Vec3 p = object().world_position();
        grab_ = {p.x - t.world.x, p.y - t.world.y};
    }
    void touch_held(const eng::Touch& t) override { follow(t); }
    void touch_up(const eng::Touch& t) override {
        follow(t);
        eng::Rect bounds;
        eng::SceneObject* drop = world().find(target);
        eng::Vec3 p = object().world_position();
        if (drop && drop->drawn_bounds(bounds) && bounds.contains(p.x, p.y)) {
            if (eng::SceneObject* script = world().find(notify))
                for (auto& b : script->behaviours())
                    if (eng::find_operation(b->operations(), on_drop)) {
                        world().invoke(*b, on_drop);
                        return;
                    }
            world().log().write("TestDrag: nothing answers \"" + on_drop + "\" on \"" + notify + "\"");
            return;
        }
        world().tween(object(), this, request(TweenKind::Move, eng::kAllAxes, home_, 0.4f, Easing::OutQuad));
    }

private:
    void follow(const eng::Touch& t) {
        eng::Vec3 p = object().world_position();
        object().set_world_position({t.world.x + grab_.x, t.world.y + grab_.y, p.z});
    }
    eng::Vec2 grab_;
    eng::Vec3 home_;
};

}  // namespace

void install(eng::BehaviourRegistry& registry) {
    registry.add<TestScene>("TestScene");
    registry.add<SecondScene>("SecondScene");
    registry.add("TestDrag", [](const nlohmann::json& p) {
        auto drag = std::make_unique<TestDrag>();
        if (p.is_object()) {
            drag->target = p.value("target", drag->target);
            drag->notify = p.value("notify", drag->notify);
            drag->on_drop = p.value("onDrop", drag->on_drop);
        }
        return drag;
    });
}

void configure(eng::World& world) {
    world.set_scene_file(0, "test.json");
    world.set_scene_file(1, "test_second.json");
}

}  // namespace testscene
