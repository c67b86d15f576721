// The base of every scene script and effect: lookups by name and the request
// vocabulary as short calls, so that a script reads like its scene's tables:
//
//   move("title").y(1.43218f).time(1).ease(Easing::OutElastic);
//   play("titleArrival");
//   call_after(&MainMenu::next, 8);
//
// Follow-ups written in code name the member (`then(&LiftCar::moveLifter)`), so
// a misspelt operation cannot build; the name is found in the script's table.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/scene_object.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"

namespace game {

using eng::Easing;
using eng::LoopMode;
using eng::Routine;
using eng::wait;

class Script;

// A tween request being written. It is requested once, as the builder ends:
// at the end of its statement, or of the block that holds it by name. A
// statement that stops on the way requests nothing: a follow-up missing from
// the operation table ends the operation there with its log line, and a
// half-built tween must not run without the follow-up it was written with.
class TweenBuilder {
public:
    TweenBuilder(Script& script, eng::SceneObject& target, eng::TweenKind kind)
        : script_(script), target_(target), exceptions_at_start_(std::uncaught_exceptions()) {
        request_.kind = kind;
        request_.axes = 0;
    }
    TweenBuilder(const TweenBuilder&) = delete;
    ~TweenBuilder();

    TweenBuilder& x(float v) { return axis(0, v); }
    TweenBuilder& y(float v) { return axis(1, v); }
    TweenBuilder& z(float v) { return axis(2, v); }
    TweenBuilder& to(float x, float y, float z) {
        request_.target = {x, y, z};
        request_.axes = eng::kAllAxes;
        return *this;
    }
    TweenBuilder& time(float seconds) {
        request_.time = seconds;
        return *this;
    }
    TweenBuilder& speed(float per_second) {
        request_.speed = per_second;
        return *this;
    }
    TweenBuilder& delay(float seconds) {
        request_.delay = seconds;
        return *this;
    }
    TweenBuilder& ease(Easing e) {
        request_.easing = e;
        return *this;
    }
    TweenBuilder& loop() {
        request_.loop = LoopMode::Loop;
        return *this;
    }
    TweenBuilder& ping_pong() {
        request_.loop = LoopMode::PingPong;
        return *this;
    }
    TweenBuilder& local() {
        request_.local = true;
        return *this;
    }
    // The operation of the requesting script called when the tween ends.
    TweenBuilder& then(eng::OpRef operation);

private:
    TweenBuilder& axis(int i, float v) {
        request_.target[i] = v;
        request_.axes |= static_cast<unsigned char>(1u << i);
        return *this;
    }
    Script& script_;
    eng::SceneObject& target_;
    eng::TweenRequest request_;
    int exceptions_at_start_;  // more when it ends: the statement was cut short
};

class Script : public eng::Behaviour {
public:
    // --- lookups: a missing name ends the calling operation (logged by the world)
    eng::SceneObject& obj(std::string_view name) const { return world().require(name); }
    eng::SceneObject& self() const { return object(); }

    // --- tween requests
    TweenBuilder move(std::string_view name) { return TweenBuilder(*this, obj(name), eng::TweenKind::Move); }
    TweenBuilder scale(std::string_view name) {
        return TweenBuilder(*this, obj(name), eng::TweenKind::Scale);
    }
    TweenBuilder rotate(std::string_view name) {
        return TweenBuilder(*this, obj(name), eng::TweenKind::Rotate);
    }
    TweenBuilder shake(std::string_view name) {
        return TweenBuilder(*this, obj(name), eng::TweenKind::ShakeScale);
    }
    TweenBuilder move(eng::SceneObject& o) { return TweenBuilder(*this, o, eng::TweenKind::Move); }
    TweenBuilder scale(eng::SceneObject& o) { return TweenBuilder(*this, o, eng::TweenKind::Scale); }
    TweenBuilder rotate(eng::SceneObject& o) { return TweenBuilder(*this, o, eng::TweenKind::Rotate); }
    void pause_tweens(std::string_view name) { world().pause_tweens(obj(name)); }
    void resume_tweens(std::string_view name) { world().resume_tweens(obj(name)); }
    void stop_tweens(std::string_view name) { world().tweens().stop(obj(name)); }

    // --- immediate changes
    void set_scale(std::string_view name, float x, float y, float z) { obj(name).scale = {x, y, z}; }
    // Sprite colour: always white, with an alpha (0 hides, 1 shows).
    void alpha(std::string_view name, float a) { obj(name).set_drawn_alpha(a); }
    void show(std::string_view name) { alpha(name, 1); }
    void hide(std::string_view name) { alpha(name, 0); }
    void image(std::string_view name, std::string_view image_name) {
        world().set_image(obj(name), image_name);
    }
    void enable(std::string_view name) { button(name).enabled = true; }
    void disable(std::string_view name) { button(name).enabled = false; }
    void touch_box(std::string_view name, float x, float y);
    // Sorting order of what the object draws (sprite, image view or text).
    void order(std::string_view name, int sorting_order) { obj(name).set_sorting_order(sorting_order); }
    void destroy(std::string_view name) { world().destroy(obj(name)); }
    // Into a list the script keeps, so that finding again allocates nothing.
    void find_tag(std::string_view tag, std::vector<eng::SceneObject*>& into) const {
        world().find_by_tag(tag, into);
    }
    void multi_touch(bool enabled) { world().set_multi_touch(enabled); }
    void parent_to(std::string_view child, std::string_view parent) {
        obj(child).set_parent(&obj(parent), true);
    }

    // --- sound, particles, animation
    void play(std::string_view name) { world().play_sound(obj(name)); }
    void stop(std::string_view name) { world().stop_sound(obj(name)); }
    bool playing(std::string_view name) { return world().sound_playing(obj(name)); }
    void emit(std::string_view name) { world().play_particles(obj(name)); }
    void stop_emit(std::string_view name) { world().stop_particles(obj(name)); }
    bool emitting(std::string_view name) { return world().particles_playing(obj(name)); }
    void animate(std::string_view name) { world().play_animator(obj(name)); }
    void stop_animate(std::string_view name) { world().stop_animator(obj(name)); }

    // --- behaviours, time and scenes
    // Attaches a behaviour at run time (a drag, an effect); its start-up runs at once.
    template <class T, class... Args>
    T& add_behaviour(std::string_view name, Args&&... args) {
        return world().add<T>(obj(name), std::forward<Args>(args)...);
    }
    // Removes the object's first behaviour of that type at the end of the frame;
    // false when it has none.
    template <class T>
    bool remove_behaviour(std::string_view name) {
        T* b = obj(name).get<T>();
        if (!b || b->removal_pending()) return false;
        world().remove_behaviour(*b);
        return true;
    }
    void call_after(eng::OpRef operation, double delay) {
        world().call_after(*this, name_of(operation), delay);
    }
    void call_every(eng::OpRef operation, double delay, double repeat) {
        world().call_after(*this, name_of(operation), delay, repeat);
    }
    void begin(eng::OpRef routine) { world().start_routine(*this, name_of(routine)); }
    void end_routine(eng::OpRef routine) { world().stop_routine(*this, name_of(routine)); }
    // By name, only where the name itself comes from data at run time.
    void call_after_named(std::string_view operation, double delay) {
        world().call_after(*this, operation, delay);
    }

    // Member(I) of the script S as an operation of its own: the twins of an
    // OperationFamily (operation_family.hpp).
    template <class S, auto Member, int I>
    auto family_member() {
        return (static_cast<S*>(this)->*Member)(I);
    }

    // The table name of one of this script's operations. An operation missing
    // from the table ends the calling operation with a log line, like a missing object.
    std::string_view name_of(eng::OpRef operation) const;
    void load(int scene_index) { world().load_scene(scene_index); }

private:
    eng::Button& button(std::string_view name);
};

inline TweenBuilder& TweenBuilder::then(eng::OpRef operation) {
    request_.on_complete = script_.name_of(operation);
    return *this;
}

inline TweenBuilder::~TweenBuilder() {
    if (request_.axes == 0) return;                                 // nothing asked
    if (std::uncaught_exceptions() > exceptions_at_start_) return;  // cut short: abandoned
    script_.world().tween(target_, &script_, std::move(request_));
}

}  // namespace game
