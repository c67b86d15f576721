// Engine internals shared between its source files.
#pragma once

#include "engine/components.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"

namespace eng {

// The collection every scene draws from; it stays on the GPU across scene loads.
inline constexpr std::string_view kSharedCollection = "shared";

// One thing to draw this frame, sorted by order, then depth, then load order.
struct World::DrawItem {
    enum class Kind { Sprite, ImageView, Text, Particles };
    int order;
    float z;
    std::size_t sequence;  // load order breaks ties: later draws on top
    const SceneObject* object;
    Kind kind;
};

// Adds one particle at origin with the emitter's settings.
void emit_particle(ParticleEmitter& emitter, Vec3 origin, Random& random);
// Moves, ages and emits an emitter's particles over dt seconds.
void advance_particles(ParticleEmitter& emitter, Vec3 origin, double dt, Random& random);
// Advances an animator, switching the sprite's frame image.
void advance_animator(SpriteAnimator& animator, Sprite* sprite, double dt);

}  // namespace eng
