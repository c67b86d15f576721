#include "engine/scene_object.hpp"

#include <algorithm>
#include <atomic>

#include "engine/behaviour.hpp"

namespace eng {

SceneObject::SceneObject(World* world, std::string name_, std::uint64_t id)
    : name(std::move(name_)), world_(world), id_(id) {
    // Room made while the scene loads, so that a script adding an effect or
    // a child while it plays does not grow the lists mid-frame.
    children_.reserve(4);
    behaviours_.reserve(4);
}

SceneObject::~SceneObject() = default;

namespace {
// Atomic only so that worlds on different threads (tests) do not race on it.
std::atomic<std::uint64_t> hierarchy_change_count{0};
}  // namespace

std::uint64_t SceneObject::hierarchy_changes() {
    return hierarchy_change_count.load(std::memory_order_relaxed);
}

void SceneObject::set_parent(SceneObject* new_parent, bool keep_world) {
    if (new_parent == parent_ || new_parent == this) return;
    // Refuse a cycle: the new parent must not sit below this object.
    for (SceneObject* p = new_parent; p; p = p->parent_)
        if (p == this) return;
    Vec3 world_pos = world_position();
    float world_rot = world_rotation_z();
    Vec3 world_scale{1, 1, 1};
    if (keep_world) {
        for (const SceneObject* p = this; p; p = p->parent_) {
            world_scale.x *= p->scale.x;
            world_scale.y *= p->scale.y;
        }
    }
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = new_parent;
    hierarchy_change_count.fetch_add(1, std::memory_order_relaxed);
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        set_world_rotation_z(world_rot);
        Vec3 parent_scale{1, 1, 1};
        for (const SceneObject* p = parent_; p; p = p->parent_) {
            parent_scale.x *= p->scale.x;
            parent_scale.y *= p->scale.y;
        }
        if (parent_scale.x != 0) scale.x = world_scale.x / parent_scale.x;
        if (parent_scale.y != 0) scale.y = world_scale.y / parent_scale.y;
        set_world_position(world_pos);
    }
}

bool SceneObject::active_in_hierarchy() const {
    for (const SceneObject* p = this; p; p = p->parent_)
        if (!p->active) return false;
    return true;
}

// At a rotation.y of 60 the width is halved, as the cosine is 0.5; beyond 90 it turns negative and
// the drawing is mirrored.
Affine SceneObject::local_matrix() const {
    // A turn about x or y squashes the drawing like a card seen edge-on.
    Vec3 s{scale.x * std::cos(rotation.y * kDegToRad), scale.y * std::cos(rotation.x * kDegToRad), scale.z};
    return Affine::trs(position, rotation.z, s);
}

Affine SceneObject::world_matrix() const {
    Affine m = local_matrix();
    for (const SceneObject* p = parent_; p; p = p->parent_) m = p->local_matrix() * m;
    return m;
}

// Depth is only summed up the chain: parents' scale and rotation act on x and y but leave z alone.
Vec3 SceneObject::world_position() const {
    if (!parent_) return position;
    Vec2 p = parent_->world_matrix().apply({position.x, position.y});
    float z = position.z;
    for (const SceneObject* q = parent_; q; q = q->parent_) z += q->position.z;
    return {p.x, p.y, z};
}

void SceneObject::set_world_position(Vec3 w) {
    if (!parent_) {
        position = w;
        return;
    }
    float parent_z = 0;
    for (const SceneObject* q = parent_; q; q = q->parent_) parent_z += q->position.z;
    // Set before the matrix is inverted, so that depth is right even when x and y can't be solved.
    position.z = w.z - parent_z;
    Affine inv;
    // Under a parent scaled to nothing every local position lands on the same
    // spot: keep the local x, y as they are rather than divide by zero.
    if (!parent_->world_matrix().invert(inv)) return;
    Vec2 l = inv.apply({w.x, w.y});
    position.x = l.x;
    position.y = l.y;
}

float SceneObject::world_rotation_z() const {
    float z = 0;
    for (const SceneObject* p = this; p; p = p->parent_) z += p->rotation.z;
    return z;
}

void SceneObject::set_world_rotation_z(float z) {
    float parent_z = parent_ ? parent_->world_rotation_z() : 0.0f;
    rotation.z = z - parent_z;
}

Vec2 SceneObject::drawn_size() const {
    if (sprite && sprite->image) return {sprite->image->width, sprite->image->height};
    if (image_view && image_view->image)
        return {image_view->size.x > 0 ? image_view->size.x : image_view->image->width,
                image_view->size.y > 0 ? image_view->size.y : image_view->image->height};
    return {0, 0};
}

bool SceneObject::drawn_bounds(Rect& out) const {
    Vec2 size = drawn_size();
    // The bounds size stands in only when nothing drawn gives a size on either axis. If that fails
    // too, out is left untouched.
    if (size.x <= 0 && size.y <= 0 && bounds) size = bounds->size;
    if (size.x <= 0 && size.y <= 0) return false;
    const float w = size.x, h = size.y;
    Affine m = world_matrix();
    Vec2 c[4] = {m.apply({-w / 2, -h / 2}), m.apply({w / 2, -h / 2}), m.apply({w / 2, h / 2}),
                 m.apply({-w / 2, h / 2})};
    // The box is upright around the turned corners, so it can be larger than the object: a 2 by 2
    // face turned by 45 degrees gives about 2.83 by 2.83.
    out = {c[0].x, c[0].y, c[0].x, c[0].y};
    for (auto& p : c) {
        out.min_x = std::min(out.min_x, p.x);
        out.min_y = std::min(out.min_y, p.y);
        out.max_x = std::max(out.max_x, p.x);
        out.max_y = std::max(out.max_y, p.y);
    }
    return true;
}

Behaviour* SceneObject::behaviour_named(std::string_view type_name) const {
    for (auto& b : behaviours_)
        if (!b->removal_pending() && b->type_name() == type_name) return b.get();
    return nullptr;
}

}  // namespace eng
