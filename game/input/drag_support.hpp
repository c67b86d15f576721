// What the pipe drag and the tool drag share: their press, drag and release
// notifications, the call into a scene script by name, and the strict inside
// test of a tool against a target area.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.hpp"

namespace eng {
class SceneObject;
}

namespace game {

class Script;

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

// Calls an operation of a scene script found on the scene object named like
// the script ("RepairCar"). A missing object ends the caller as every missing
// name does; an object that carries no such script yet takes the call as nothing.
void call_scene_script(Script& caller, std::string_view script, std::string_view operation);

// The pivot lies strictly within the area's drawn bounds on x and y, taken now;
// a point on an edge is outside, and an area that draws nothing holds nothing.
bool strictly_inside(const eng::SceneObject& area, eng::Vec3 point);

// The alpha of an object's sprite (or image view, or label); 0 if it has none.
float alpha_of(const eng::SceneObject& object);

}  // namespace game
