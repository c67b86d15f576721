// Engine internals shared between its source files.
#pragma once

#include "engine/components.hpp"
#include "engine/random.hpp"

namespace eng {

// Adds one particle at origin with the emitter's settings.
void emit_particle(ParticleEmitter& emitter, Vec3 origin, Random& random);
// Moves, ages and emits an emitter's particles over dt seconds.
void advance_particles(ParticleEmitter& emitter, Vec3 origin, double dt, Random& random);
// Advances an animator, switching the sprite's frame image.
void advance_animator(SpriteAnimator& animator, Sprite* sprite, double dt);

}  // namespace eng
