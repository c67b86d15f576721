#include "engine/touch.hpp"

#include <algorithm>
#include <cmath>

#include "engine/behaviour.hpp"
#include "engine/camera.hpp"
#include "engine/scene_object.hpp"

namespace eng {
namespace {

bool touchable(const SceneObject& o) {
    if (o.destroy_pending() || !o.active_in_hierarchy()) return false;
    if (o.button && o.button->enabled) return true;  // a disabled one lets the press through
    for (auto& b : o.behaviours())
        if (!b->removal_pending() && b->handles_touch()) return true;
    return false;
}

bool inside(Vec2 local, Vec2 centre, Vec2 size, TouchBox::Shape shape) {
    if (size.x <= 0 || size.y <= 0) return false;
    // Distances are measured in half sizes, so a circle on an uneven size is an ellipse. For a
    // size of 4 by 2 the point (1.8, 0.9) gives 0.9 and 0.9: inside the box, but outside the
    // ellipse, as the squares add up to 1.62.
    float dx = (local.x - centre.x) / (size.x * 0.5f), dy = (local.y - centre.y) / (size.y * 0.5f);
    if (shape == TouchBox::Shape::Circle) return dx * dx + dy * dy <= 1.0f;
    return std::fabs(dx) <= 1.0f && std::fabs(dy) <= 1.0f;
}

}  // namespace

// A finger touches the object over its whole drawn face, and over its touch
// box where that reaches further: a face a child can see always answers.
bool TouchRouter::lies_on(const SceneObject& o, Vec2 world) {
    Vec2 face = o.drawn_size();
    if (!o.touch_box && face.x <= 0) return false;
    Affine inv;
    if (!o.world_matrix().invert(inv)) return false;  // scaled to nothing: cannot be touched
    Vec2 l = inv.apply(world);
    TouchBox::Shape shape = o.touch_box ? o.touch_box->shape : TouchBox::Shape::Box;
    if (inside(l, {0, 0}, face, shape)) return true;
    return o.touch_box && inside(l, o.touch_box->offset, o.touch_box->size, shape);
}

SceneObject* TouchRouter::hit_test(const std::vector<std::unique_ptr<SceneObject>>& objects, Vec2 w) {
    SceneObject* best = nullptr;
    int best_order = 0;
    float best_z = 0;
    for (auto& o : objects) {
        if (!touchable(*o) || !lies_on(*o, w)) continue;
        int order = o->sorting_order();
        float z = o->world_position().z;
        // Highest sorting order, then nearest depth; later objects draw on top of equals.
        if (!best || order > best_order || (order == best_order && z <= best_z)) {
            best = o.get();
            best_order = order;
            best_z = z;
        }
    }
    return best;
}

void TouchRouter::route(TouchSink& sink, const Camera& camera,
                        const std::vector<platform::PointerEvent>& events) {
    using Kind = platform::PointerEvent::Kind;
    using Phase = TouchSink::Phase;
    // A finger's held frames and its release go only to the behaviours its
    // press reached: a drag added to the object while the finger stays down
    // (the scissors get a new one after each take) waits for a press of its own.
    // Gathered into a list kept from frame to frame: a held finger asks for it every frame.
    auto pressed_behaviours = [this](std::int64_t finger) -> const std::vector<Behaviour*>& {
        listeners_.clear();
        for (const Pressed& p : pressed_)
            if (p.finger == finger && !p.behaviour.alive.expired() &&
                !p.behaviour.behaviour->removal_pending())
                listeners_.push_back(p.behaviour.behaviour);
        return listeners_;
    };
    auto deliver = [&](std::int64_t finger, Phase phase, const Touch& touch) {
        for (Behaviour* b : pressed_behaviours(finger)) sink.deliver(*b, phase, touch);
    };
    auto forget_finger = [this](std::int64_t finger) {
        std::erase_if(pressed_, [finger](const Pressed& p) { return p.finger == finger; });
    };
    auto touch_at = [&camera](std::int64_t finger, Vec2 screen) {
        return Touch{finger, screen, camera.screen_to_world(screen)};
    };
    for (const auto& ev : events) {
        const Vec2 screen{ev.x, ev.y};
        auto it =
            std::find_if(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.finger == ev.finger; });
        if (ev.kind == Kind::Down) {
            if (it != fingers_.end()) continue;
            // With multi-touch off only the first finger acts.
            if (!multi_touch_ && primary_finger_ >= 0) continue;
            const Touch touch = touch_at(ev.finger, screen);
            SceneObject* target = hit_test(sink.touch_objects(), touch.world);
            fingers_.push_back({ev.finger, target ? target->id() : 0, touch.screen});
            if (!multi_touch_) primary_finger_ = ev.finger;
            if (target)
                for (auto& b : target->behaviours())
                    if (!b->removal_pending() && b->handles_touch())
                        pressed_.push_back({ev.finger, b->handle()});
            deliver(ev.finger, Phase::Press, touch);
        } else if (ev.kind == Kind::Move) {
            // Only where the finger is now: the held call below converts it.
            if (it != fingers_.end()) it->screen = screen;
        } else {
            if (it == fingers_.end()) continue;
            FingerState f = *it;
            fingers_.erase(it);
            if (f.finger == primary_finger_) primary_finger_ = -1;
            SceneObject* target = sink.touch_object(f.target);
            if (!target || target->destroy_pending()) {
                forget_finger(f.finger);
                continue;
            }
            const Touch touch = touch_at(f.finger, screen);
            deliver(f.finger, Phase::Release, touch);
            forget_finger(f.finger);
            // A button acts when the finger is lifted over the button it pressed.
            if (target->button && target->button->enabled && target->button->target &&
                target->active_in_hierarchy() && lies_on(*target, touch.world))
                sink.invoke(*target->button->target, target->button->handler);
        }
    }
    // Every frame while held, wherever the finger is.
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        FingerState f = fingers_[i];
        SceneObject* target = sink.touch_object(f.target);
        if (!target || target->destroy_pending()) continue;
        deliver(f.finger, Phase::Held, touch_at(f.finger, f.screen));
    }
}

void TouchRouter::reset() {
    fingers_.clear();
    pressed_.clear();
    primary_finger_ = -1;
}

}  // namespace eng
