#include "engine/touch.hpp"

#include <algorithm>
#include <cmath>

#include "engine/world.hpp"

namespace eng {
namespace {

int sort_order(const SceneObject& o) {
    if (o.sprite) return o.sprite->order;
    if (o.image_view) return o.image_view->order;
    if (o.text) return o.text->order;
    return 0;
}

bool touchable(const SceneObject& o) {
    if (o.destroy_pending() || !o.active_in_hierarchy()) return false;
    if (o.button && o.button->enabled) return true;  // a disabled one lets the press through
    for (auto& b : o.behaviours())
        if (!b->removal_pending() && b->handles_touch()) return true;
    return false;
}

bool inside(Vec2 local, Vec2 centre, Vec2 size, TouchBox::Shape shape) {
    if (size.x <= 0 || size.y <= 0) return false;
    float dx = (local.x - centre.x) / (size.x * 0.5f), dy = (local.y - centre.y) / (size.y * 0.5f);
    if (shape == TouchBox::Shape::Circle) return dx * dx + dy * dy <= 1.0f;
    return std::fabs(dx) <= 1.0f && std::fabs(dy) <= 1.0f;
}

// A finger touches the object over its whole drawn face, and over its touch
// box where that reaches further: a face a child can see always answers.
bool hit(const SceneObject& o, Vec2 world) {
    Vec2 face = o.drawn_size();
    if (!o.touch_box && face.x <= 0) return false;
    Affine inv;
    if (!o.world_matrix().invert(inv)) return false;  // scaled to nothing: cannot be touched
    Vec2 l = inv.apply(world);
    TouchBox::Shape shape = o.touch_box ? o.touch_box->shape : TouchBox::Shape::Box;
    if (inside(l, {0, 0}, face, shape)) return true;
    return o.touch_box && inside(l, o.touch_box->offset, o.touch_box->size, shape);
}

}  // namespace

bool TouchRouter::hit(const SceneObject& o, Vec2 world) {
    return eng::hit(o, world);
}

SceneObject* TouchRouter::hit_test(const std::vector<std::unique_ptr<SceneObject>>& objects, Vec2 w) {
    SceneObject* best = nullptr;
    int best_order = 0;
    float best_z = 0;
    for (auto& o : objects) {
        if (!touchable(*o) || !hit(*o, w)) continue;
        int order = sort_order(*o);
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

void TouchRouter::route(World& world, const std::vector<platform::PointerEvent>& events) {
    using Kind = platform::PointerEvent::Kind;
    const Camera& camera = world.camera();
    auto touch_for = [&camera](std::int64_t finger, Vec2 screen) {
        return Touch{finger, screen, camera.screen_to_world(screen)};
    };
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
    auto forget_finger = [this](std::int64_t finger) {
        std::erase_if(pressed_, [finger](const Pressed& p) { return p.finger == finger; });
    };
    for (const auto& ev : events) {
        Vec2 screen{ev.x, ev.y};
        auto it =
            std::find_if(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.finger == ev.finger; });
        if (ev.kind == Kind::Down) {
            if (it != fingers_.end()) continue;
            // With multi-touch off only the first finger acts.
            if (!multi_touch_ && primary_finger_ >= 0) continue;
            SceneObject* target = world.hit_test(screen);
            fingers_.push_back({ev.finger, target ? target->id() : 0, screen});
            if (!multi_touch_) primary_finger_ = ev.finger;
            if (target)
                for (auto& b : target->behaviours())
                    if (!b->removal_pending() && b->handles_touch())
                        pressed_.push_back({ev.finger, b->handle()});
            for (Behaviour* b : pressed_behaviours(ev.finger))
                world.run_guarded(*b, "press", [&] { b->touch_down(touch_for(ev.finger, screen)); });
        } else if (ev.kind == Kind::Move) {
            if (it != fingers_.end()) it->screen = screen;
        } else {
            if (it == fingers_.end()) continue;
            FingerState f = *it;
            f.screen = screen;
            fingers_.erase(it);
            if (f.finger == primary_finger_) primary_finger_ = -1;
            SceneObject* target = world.by_id(f.target);
            if (!target || target->destroy_pending()) {
                forget_finger(f.finger);
                continue;
            }
            for (Behaviour* b : pressed_behaviours(f.finger))
                world.run_guarded(*b, "release", [&] { b->touch_up(touch_for(f.finger, screen)); });
            forget_finger(f.finger);
            // A button acts when the finger is lifted over the button it pressed.
            if (target->button && target->button->enabled && target->button->target &&
                target->active_in_hierarchy() && hit(*target, camera.screen_to_world(screen)))
                world.invoke(*target->button->target, target->button->handler);
        }
    }
    // Every frame while held, wherever the finger is.
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        FingerState f = fingers_[i];
        SceneObject* target = world.by_id(f.target);
        if (!target || target->destroy_pending()) continue;
        for (Behaviour* b : pressed_behaviours(f.finger))
            world.run_guarded(*b, "drag", [&] { b->touch_held(touch_for(f.finger, f.screen)); });
    }
}

void TouchRouter::reset() {
    fingers_.clear();
    pressed_.clear();
    primary_finger_ = -1;
}

}  // namespace eng
