/*
 * Moves particles and sprite animations forward by one time step. The world walks its objects,
 * passes over those waiting to be destroyed, and hands an emitter its object's world position as
 * the origin. Particles already flying age and expire first, so new ones start at age zero and can
 * use the room just freed.
 */
#include <algorithm>
#include <cmath>

#include "engine/world.hpp"
#include "internal.hpp"

namespace eng {

void emit_particle(ParticleEmitter& e, Vec3 origin, Random& random) {
    const auto& s = e.settings;
    if (static_cast<int>(e.particles.size()) >= s.max_particles) return;
    // The spread is split evenly around the direction: direction 90 with spread 30 gives 75 to 105
    // degrees.
    float angle = (s.direction + random.range(-s.spread * 0.5f, s.spread * 0.5f)) * kDegToRad;
    float speed = s.speed * random.range(0.6f, 1.0f);
    Particle p;
    p.position = {origin.x + random.range(-s.area_x, s.area_x), origin.y + random.range(-s.area_y, s.area_y)};
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.life = s.lifetime * random.range(0.7f, 1.0f);
    p.rotation = random.range(0, 360);
    p.spin = s.spin * (random.unit() < 0.5f ? -1.0f : 1.0f);
    e.particles.push_back(p);
}

void advance_particles(ParticleEmitter& e, Vec3 origin, double dt, Random& random) {
    const auto& s = e.settings;
    float fdt = static_cast<float>(dt);
    for (auto& p : e.particles) {
        p.age += fdt;
        p.velocity.y -= s.gravity * fdt;
        p.position.x += p.velocity.x * fdt;
        p.position.y += p.velocity.y * fdt;
        p.rotation += p.spin * fdt;
    }
    e.particles.erase(std::remove_if(e.particles.begin(), e.particles.end(),
                                     [](const Particle& p) { return p.age >= p.life; }),
                      e.particles.end());
    // Stopping ends emission only; the steps above still move and expire the particles that are
    // left.
    if (!e.emitting) return;
    e.emit_time += dt;
    // Particles owed this frame, never more than the emitter has room for: a
    // high rate or a long frame fills the emitter and drops the rest.
    double owed = e.emit_carry + std::max(0.0, static_cast<double>(s.rate)) * dt;
    double whole = std::floor(owed);
    double room =
        std::max(0.0, static_cast<double>(s.max_particles) - static_cast<double>(e.particles.size()));
    for (int i = 0, n = static_cast<int>(std::min(whole, room)); i < n; ++i) emit_particle(e, origin, random);
    // Carries the fraction over: rate 30 for 0.05 s owes 1.5, so one is emitted and 0.5 waits.
    // When room ran out the debt is dropped, or it would burst out later.
    e.emit_carry = whole > room ? 0.0 : owed - whole;
    if (!s.looping && s.duration > 0 && e.emit_time >= s.duration) e.emitting = false;
}

void advance_animator(SpriteAnimator& a, Sprite* sprite, double dt) {
    if (!a.playing || a.frame_images.empty() || a.fps <= 0) return;
    a.time += dt;
    // Counted in double and wrapped before it becomes an index: no fps or play
    // time can overflow the frame number.
    double n = static_cast<double>(a.frame_images.size());
    // The small nudge keeps a frame that is due now from being floored one too low when the
    // product comes out as 2.9999999 instead of 3.
    double count = std::floor(a.time * a.fps + 1e-6);
    if (!std::isfinite(count) || count < 0) count = 0;
    if (a.loop) {
        count = std::fmod(count, n);
    } else if (count >= n) {
        count = n - 1;
        a.playing = false;
    }
    int frame = static_cast<int>(count);
    a.frame = frame;
    if (sprite) sprite->image = a.frame_images[frame];
}

void World::advance_components(double dt) {
    for (auto& o : objects_) {
        if (o->destroy_pending_) continue;
        if (o->particles && o->particles->busy())
            advance_particles(*o->particles, o->world_position(), dt, random_);
        if (o->animator && o->animator->playing) advance_animator(*o->animator, o->sprite.get(), dt);
    }
}

}  // namespace eng
