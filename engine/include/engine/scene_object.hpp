// A scene object: name, tag, active flag, local transform, parent, and the
// components and behaviours it carries. Owned by the world.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/components.hpp"
#include "engine/math.hpp"

namespace eng {

class Behaviour;
class TweenSystem;
class World;

class SceneObject : public Components {
public:
    // world may be null for a free-standing object (tests, benchmarks).
    SceneObject(World* world, std::string name, std::uint64_t id);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag;
    bool active = true;

    // Local transform. Rotation is Euler degrees (z is the 2D turn; x and y
    // squash the drawing, like a card turning); scale z is kept but unused.
    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};
    Vec3 scale{1, 1, 1};

    World& world() const { return *world_; }
    std::uint64_t id() const { return id_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Re-parents; with keep_world the object stays where it is on screen.
    void set_parent(SceneObject* parent, bool keep_world);
    // Counts every change of parent of any object: what keeps a note of who
    // has a parent (the tweens) looks again when it moved.
    static std::uint64_t hierarchy_changes();

    // Active and every ancestor active.
    bool active_in_hierarchy() const;

    Affine local_matrix() const;
    Affine world_matrix() const;
    Vec3 world_position() const;
    void set_world_position(Vec3 p);
    // Sum of z turns up the chain (what a world rotate tween drives).
    float world_rotation_z() const;
    void set_world_rotation_z(float z);

    // The local size the sprite (or image view) is drawn at; zero without one.
    Vec2 drawn_size() const;
    // The world-space box the sprite (or image view, or invisible bounds) covers; false without one.
    bool drawn_bounds(Rect& out) const;

    // Behaviours.
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
    Behaviour* behaviour_named(std::string_view type_name) const;
    template <class T>
    T* get() const {
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }

    bool persistent() const { return persistent_; }
    bool destroy_pending() const { return destroy_pending_; }

    static constexpr std::uint32_t kNoTween = 0xffffffffu;

private:
    friend class World;
    friend class TweenSystem;
    World* world_;
    std::uint64_t id_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    bool persistent_ = false;
    bool destroy_pending_ = false;
    // The index of the running tween of each kind in the tween system's list,
    // so that a new tween finds the one it replaces at once.
    std::uint32_t running_tween_[4] = {kNoTween, kNoTween, kNoTween, kNoTween};
};

}  // namespace eng
