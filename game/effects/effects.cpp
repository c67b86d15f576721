/*
 * Gives carriers their motion in two ways. The table effects each send one tween request from
 * start() and leave the rest to the tween engine, while BlinkEffect and SlideEffect have
 * coroutines that wait between their steps. An operation passed to begin() or then() is looked up
 * in the class's operations() table, so it must be listed there.
 */
#include "game/effects/effects.hpp"

namespace game {
namespace {

// Rows stand in the order of TweenEffectIndex, whose values index them: two rows swapped would
// still compile and give each class the other's name and motion.
const TweenEffectRow kRows[kTweenEffectCount] = {
    // squeezes its carrier in x between its current x scale and 0.98
    {"ArrowEffect", 0,
     [](Script& e, eng::SceneObject& c) {
         e.scale(c).x(0.98f).speed(0.1f).ease(Easing::Linear).ping_pong();
     }},
    // rocks between +5 and -5 degrees
    {"ButtonEffect", 5,
     [](Script& e, eng::SceneObject& c) { e.rotate(c).z(-5).speed(45).ease(Easing::Linear).ping_pong(); }},
    // swells by 0.1 from the scale it has when it starts, and back
    {"ScaleBtnEffect", 0,
     [](Script& e, eng::SceneObject& c) {
         // The target is worked out once, at the start: a carrier at scale 1 is sent to 1.1. z is
         // not part of the request.
         e.scale(c).x(c.scale.x + 0.1f).y(c.scale.y + 0.1f).time(0.5f).ease(Easing::OutElastic).ping_pong();
     }},
    {"PlayButtonTween", 0,
     [](Script& e, eng::SceneObject& c) {
         e.scale(c).to(1.06f, 1.06f, 0).time(0.5f).ease(Easing::Linear).ping_pong();
     }},
    // bobs 0.2 down from where it is when it starts
    {"DownArrowEffect", 0,
     [](Script& e, eng::SceneObject& c) {
         eng::Vec3 p = c.world_position();
         e.move(c).to(p.x, p.y - 0.2f, 0).time(0.5f).ease(Easing::OutSine).ping_pong();
     }},
    {"LeftArrowEffect", 0,
     [](Script& e, eng::SceneObject& c) {
         eng::Vec3 p = c.world_position();
         e.move(c).to(p.x + 0.2f, p.y, 0).time(0.5f).ease(Easing::OutSine).ping_pong();
     }},
    // a slow spin of many minutes
    {"Rotation", 5,
     [](Script& e, eng::SceneObject& c) { e.rotate(c).z(-15000).speed(20).ease(Easing::Linear); }},
};

}  // namespace

const TweenEffectRow& tween_effect_row(int index) {
    return kRows[index];
}

// --- BlinkEffect ---------------------------------------------------------------

const eng::OperationTable& BlinkEffect::operations() const {
    static const eng::OperationTable table = {eng::op("blinkEffect", &BlinkEffect::blinkEffect)};
    return table;
}

void BlinkEffect::start() {
    begin(&BlinkEffect::blinkEffect);
}

Routine BlinkEffect::blinkEffect() {
    if (self().sprite) self().sprite->alpha = 0;
    time = world().random().unit();
    co_await wait(time);
    if (self().sprite) self().sprite->alpha = 1;
    time = world().random().unit();
    co_await wait(time);
    // Begins the next blink as a fresh run, so this one can finish.
    begin(&BlinkEffect::blinkEffect);
}

// --- SlideEffect ---------------------------------------------------------------

bool SlideEffect::isSlideEffectDone = true;

const eng::OperationTable& SlideEffect::operations() const {
    static const eng::OperationTable table = {eng::op("rotateDone", &SlideEffect::rotateDone)};
    return table;
}

// Arguments are taken by value because the routine goes on after its caller has returned; a
// referenced axis string could be gone after the first wait.
Routine SlideEffect::slideEffect(float angle_, float time_, float speed_, std::string axis_) {
    isSlideEffectDone = false;
    co_await wait(0.5);
    {
        // The request goes out when t leaves this block. Without the block, t would live on
        // through the wait below and the tween would be requested only as the routine ended.
        TweenBuilder t = rotate(self());
        if (axis_ == "x")
            t.x(angle_);
        else if (axis_ == "y")
            t.y(angle_);
        else
            t.z(angle_);
        t.time(time_).then(&SlideEffect::rotateDone);
        if (speed_ > 0) t.speed(speed_);  // a speed of 0 would never arrive
    }
    co_await wait(time_);
    world().remove_behaviour(*this);
}

void SlideEffect::rotateDone() {
    isSlideEffectDone = true;
}

}  // namespace game
