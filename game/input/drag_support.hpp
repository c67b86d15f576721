// What the pipe drag and the tool drag share: their fields, picking up and
// putting back, the press, drag and release notifications, the call into a
// scene script by name, and the strict inside test against a target area.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.hpp"
#include "game/core/script.hpp"

namespace game {

// A list of parameterless callbacks, called in subscription order.
class Notification {
public:
    using Callback = std::function<void()>;
    using Token = std::uint64_t;

    // The token takes the callback off again.
    Token subscribe(Callback callback);
    void unsubscribe(Token token);
    // Calls the callbacks subscribed when the call begins; one that subscribes or
    // unsubscribes while being called changes the next call, not this one.
    void fire() const;
    bool empty() const { return subscribers_.empty(); }
    std::size_t size() const { return subscribers_.size(); }

private:
    std::vector<std::pair<Token, Callback>> subscribers_;
    Token next_ = 1;
};

// The fields and moves of a drag. Each kind of drag (Kind) has its own
// class-wide return place.
template <class Kind>
class DragBehaviour : public Script {
public:
    eng::SceneObject* Rect1 = nullptr;  // scene content may set it; nothing reads it
    // The depth the finger is taken at. Nothing assigns it: (0, 0, 0).
    eng::Vec3 screenPoint{0, 0, 0};
    eng::Vec3 offset{0, 0, 0};  // carrier position minus the finger's world point, taken at the press
    Notification ActionDownEvent, ActionMoveEvent, ActionUpEvent;
    // The x and y of the carrier at the last press of any drag of this kind.
    static inline eng::Vec2 setPosOnUP{0, 0};

    bool handles_touch() const override { return true; }

protected:
    // At the press: the offset to the finger and the place to come back to.
    void pick_up(eng::Vec3 finger) {
        eng::Vec3 p = self().world_position();
        offset = p - finger;
        setPosOnUP = {p.x, p.y};
    }
    // Every held frame: where the finger takes the carrier.
    eng::Vec3 follow(eng::Vec3 finger) {
        eng::Vec3 p = finger + offset;
        self().set_world_position(p);
        return p;
    }
    // At the release: back to the place of the last press, at depth 0.
    void put_back() {
        world().set_pointer_visible(true);
        self().set_world_position({setPosOnUP.x, setPosOnUP.y, 0});
    }
};

// Calls an operation of a scene script found on the scene object named like
// the script ("RepairCar"). A missing object ends the caller as every missing
// name does; an object that carries no such script yet takes the call as nothing.
void call_scene_script(Script& caller, std::string_view script, std::string_view operation);

// The pivot lies strictly within the area's drawn bounds on x and y, taken now;
// a point on an edge is outside, and an area that draws nothing holds nothing.
bool strictly_inside(const eng::SceneObject& area, eng::Vec3 point);

}  // namespace game
