/*
 * Gives the drags their callback list, their calls into scene scripts by name and their area test.
 */
#include "game/input/drag_support.hpp"

#include <algorithm>
#include <string>

#include "game/core/script.hpp"

namespace game {

Notification::Token Notification::subscribe(Callback callback) {
    // Tokens count up and are not handed out again, so an old token cannot remove a later
    // subscriber.
    Token token = next_++;
    subscribers_.emplace_back(token, std::move(callback));
    return token;
}

void Notification::unsubscribe(Token token) {
    auto it =
        std::find_if(subscribers_.begin(), subscribers_.end(), [token](auto& s) { return s.first == token; });
    // An unknown or already removed token changes nothing.
    if (it != subscribers_.end()) subscribers_.erase(it);
}

void Notification::fire() const {
    if (subscribers_.empty()) return;  // the usual case: nothing subscribes, nothing is copied
    // Callbacks may change subscribers_ while they run, which would invalidate iterators into it;
    // the loop therefore walks a copy.
    auto snapshot = subscribers_;
    for (auto& s : snapshot) s.second();
}

void call_scene_script(Script& caller, std::string_view script, std::string_view operation) {
    eng::SceneObject& holder = caller.obj(script);
    // The script name serves twice, first for the object and then for the behaviour on it; only a
    // missing behaviour ends in the log line below.
    if (eng::Behaviour* target = holder.behaviour_named(script)) {
        caller.world().invoke(*target, operation);
        return;
    }
    std::string line;
    line.append("\"").append(script).append("\" carries no ").append(script);
    line.append(" script: ").append(operation).append(" not called");
    caller.world().log().write(line);
}

bool strictly_inside(const eng::SceneObject& area, eng::Vec3 point) {
    eng::Rect bounds;
    return area.drawn_bounds(bounds) && bounds.contains_strictly(point.x, point.y);
}

}  // namespace game
