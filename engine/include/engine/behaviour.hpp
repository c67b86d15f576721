// A behaviour: code attached to a scene object. Scene scripts, effects, drags
// and persistence helpers are all behaviours.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "engine/math.hpp"
#include "engine/operations.hpp"

namespace eng {

class SceneObject;
class World;

class Behaviour;

// What another thread may keep of a behaviour: it tells, on the frame thread,
// whether the behaviour is still there. Taken on the frame thread.
struct BehaviourHandle {
    Behaviour* behaviour = nullptr;
    std::weak_ptr<void> alive;
};

struct Touch {
    std::int64_t finger = 0;
    Vec2 screen;  // window pixels, top-left origin
    Vec2 world;   // world units
};

class Behaviour {
public:
    virtual ~Behaviour() = default;

    // The name content files and queries use ("MainMenu", "ArrowEffect", "Drag").
    virtual std::string_view type_name() const = 0;
    // The operations this behaviour answers to by name.
    virtual const OperationTable& operations() const;
    // The scene objects its operations look up by name: a scene whose content
    // lacks one is refused at load, instead of failing halfway through it.
    // Objects that play itself destroys are still looked up at run time.
    virtual std::span<const std::string_view> required_objects() const { return {}; }

    // Runs when the object is loaded with its scene, before any start-up of that scene.
    virtual void on_load() {}
    // Runs when its scene starts, or at once when added at run time.
    virtual void start() {}
    // Per-frame work (only the drags have any).
    virtual void update() {}

    // Touch behaviours get press, every frame while held, and release.
    virtual bool handles_touch() const { return false; }
    virtual void touch_down(const Touch&) {}
    virtual void touch_held(const Touch&) {}
    virtual void touch_up(const Touch&) {}

    BehaviourHandle handle() const { return {const_cast<Behaviour*>(this), alive_}; }
    SceneObject& object() const { return *object_; }
    World& world() const { return *world_; }
    bool removal_pending() const { return removal_pending_; }

private:
    friend class World;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    World* world_ = nullptr;
    bool removal_pending_ = false;
    bool started_ = false;
    std::shared_ptr<void> alive_ = std::make_shared<char>();
};

}  // namespace eng
