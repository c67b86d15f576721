// Touch routing: a press goes to the topmost touchable object under the
// finger; its touch behaviours hear press, and those the press reached hear
// every frame while held and release for that finger wherever it goes (one
// added while the finger stays down waits for a press); a button acts when the finger is lifted
// over the button it pressed. The world owns one and routes each frame's events.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/math.hpp"
#include "platform/platform.hpp"

namespace eng {

class Behaviour;
class Camera;
class SceneObject;
struct Touch;

// What the router needs of the world it routes for: the scene's objects, and
// the calls into behaviours, made guarded like every other call into them.
class TouchSink {
public:
    enum class Phase { Press, Held, Release };
    virtual const std::vector<std::unique_ptr<SceneObject>>& touch_objects() const = 0;
    virtual SceneObject* touch_object(std::uint64_t id) const = 0;
    // The touch behaviour hears the finger; a missing object ends that call only.
    virtual void deliver(Behaviour& behaviour, Phase phase, const Touch& touch) = 0;
    // A button's handler, by name.
    virtual bool invoke(Behaviour& target, std::string_view operation) = 0;

protected:
    ~TouchSink() = default;
};

class TouchRouter {
public:
    // With multi-touch off only the first finger acts.
    // Room for every finger of a hand or two, so a press never grows the lists.
    TouchRouter() {
        fingers_.reserve(10);
        listeners_.reserve(8);
        pressed_.reserve(16);
    }
    void set_multi_touch(bool enabled) { multi_touch_ = enabled; }
    bool multi_touch() const { return multi_touch_; }
    // Whether any finger is on the screen (held still, it sends no events).
    bool finger_down() const { return !fingers_.empty(); }
    // Each finger is converted to world units once per event (and once a frame
    // while held); every behaviour it reaches gets that same Touch.
    void route(TouchSink& sink, const Camera& camera, const std::vector<platform::PointerEvent>& events);
    // A new scene: no finger holds anything any more.
    void reset();

    // The topmost touchable object at a world point: highest sorting order,
    // then nearest depth; later objects draw on top of equals.
    static SceneObject* hit_test(const std::vector<std::unique_ptr<SceneObject>>& objects, Vec2 world);
    // Whether a world point lies on the object's touch box (or on what it draws).
    static bool lies_on(const SceneObject& o, Vec2 world);

private:
    struct FingerState {
        std::int64_t finger;
        std::uint64_t target;  // object id, 0 for none
        Vec2 screen;
    };
    // The touch behaviours each held finger's press reached, in press order.
    struct Pressed {
        std::int64_t finger;
        BehaviourHandle behaviour;  // tells a removed drag from a new one in its place
    };
    std::vector<FingerState> fingers_;
    std::vector<Pressed> pressed_;
    std::vector<Behaviour*> listeners_;  // the behaviours one call goes to, reused
    std::int64_t primary_finger_ = -1;
    bool multi_touch_ = true;
};

}  // namespace eng
