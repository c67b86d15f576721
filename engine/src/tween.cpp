#include "engine/tween.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/random.hpp"
#include "engine/scene_object.hpp"

namespace eng {

bool TweenRequest::same_parameters(const TweenRequest& o) const {
    return kind == o.kind && axes == o.axes && target == o.target && time == o.time && speed == o.speed &&
           delay == o.delay && easing == o.easing && loop == o.loop && local == o.local &&
           on_complete == o.on_complete;
}

namespace {

// Longest duration or delay we keep; anything beyond is "forever" for a game
// and would overflow the tick arithmetic.
constexpr double kMaxSeconds = 1e6;

double sane_seconds(double s) {
    if (!(s > 0)) return 0;  // negative or NaN
    return std::min(s, kMaxSeconds);
}

bool has_axis(unsigned char axes, int i) {
    return (axes >> i) & 1u;
}

Vec3 read_value(const SceneObject& o, TweenKind kind, bool local) {
    switch (kind) {
        case TweenKind::Move:
            return local ? o.position : o.world_position();
        case TweenKind::Rotate:
            return {o.rotation.x, o.rotation.y, o.world_rotation_z()};
        case TweenKind::Scale:
        case TweenKind::ShakeScale:
            break;
    }
    return o.scale;
}

// Writes only the axes the tween drives, so a drag or another tween on the
// other axes keeps its value.
inline Vec3 merge(Vec3 into, Vec3 v, unsigned char which) {
    if (which & kAxisX) into.x = v.x;
    if (which & kAxisY) into.y = v.y;
    if (which & kAxisZ) into.z = v.z;
    return into;
}

// Where a tween's value lies in the object itself, by kind: moves in the
// parent's coordinates or without a parent, rotations without a parent, scales.
Vec3 SceneObject::*own_value_of(TweenKind kind) {
    switch (kind) {
        case TweenKind::Move:
            return &SceneObject::position;
        case TweenKind::Rotate:
            return &SceneObject::rotation;
        case TweenKind::Scale:
        case TweenKind::ShakeScale:
            break;
    }
    return &SceneObject::scale;
}

// Moves and z turns in the world, under a parent.
void write_world_value(SceneObject& o, TweenKind kind, unsigned char axes, Vec3 v) {
    if (kind == TweenKind::Move) {
        o.set_world_position(merge(o.world_position(), v, axes));
        return;
    }
    // x and y squash the drawing in the object's own frame; z turns in the world.
    o.rotation = merge(o.rotation, v, static_cast<unsigned char>(axes & (kAxisX | kAxisY)));
    if (axes & kAxisZ) o.set_world_rotation_z(v.z);
}

// Whether the tween's value is a world value, which goes through the parent when there is one.
bool writes_world(TweenKind kind, bool local, unsigned char axes) {
    return (kind == TweenKind::Move && !local) || (kind == TweenKind::Rotate && (axes & kAxisZ));
}

enum class Stage : unsigned char {
    Waiting,   // in its delay
    Running,   // begun
    Finished,  // a zero-length tween already at its end, its completion not yet reported
    Ended,     // ended in this step; reported, then dropped
    Removed,   // replaced or dropped in this step, no completion
};

// How a begun tween finds its progress.
enum class Course : unsigned char {
    Once,    // to the target, then it ends
    Cycles,  // loop or pingPong
    Hold,    // a zero-length loop: it holds its target
};

}  // namespace

// What a step reads and writes.
struct TweenSystem::Tween {
    SceneObject* object = nullptr;
    EasingFunction ease = nullptr;
    Vec3 SceneObject::*own_value = nullptr;  // where the value lies in the object (own_value_of)
    Ticks begin = 0;                         // request time + delay; shifted by a resume
    Ticks duration = 0;                      // known once begun (speed needs the start value)
    double per_tick = 0;                     // 1 / duration: each step multiplies instead of dividing
    Ticks cycle_begin = 0;                   // cycles: where the cycle of the last step begins, from begin
    Vec3 start{0, 0, 0};                     // read when it begins
    Vec3 target{0, 0, 0};
    // pingPong: 1 while the cycle of the last step runs from the target back,
    // else 0. Progress is |turn - p|: arithmetic, since a branch on it would
    // follow each tween's own phase and mispredict from one tween to the next.
    float turn = 0;
    TweenKind kind = TweenKind::Move;
    unsigned char axes = kAllAxes;
    LoopMode loop = LoopMode::None;
    Course course = Course::Once;
    bool world = false;  // writes a world value (see writes_world)
    // The stage, with kPaused added while paused: one compare finds the tweens to step.
    unsigned char state = static_cast<unsigned char>(Stage::Waiting);

    static constexpr unsigned char kPaused = 0x80;

    Stage stage() const { return static_cast<Stage>(state & ~kPaused); }
    bool paused() const { return state & kPaused; }
    void set_stage(Stage s) {
        state = static_cast<unsigned char>((state & kPaused) | static_cast<unsigned char>(s));
    }
    void set_paused(bool p) { state = static_cast<unsigned char>(p ? state | kPaused : state & ~kPaused); }
    // Begun and not paused.
    bool steps() const { return state == static_cast<unsigned char>(Stage::Running); }

    Ticks end() const { return begin + duration; }

    // Begun and not yet at its end at time t (a looping or paused one always is).
    bool running_at(Ticks t) const {
        if (stage() != Stage::Running && stage() != Stage::Ended) return false;
        return paused() || loop != LoopMode::None || !is_due(end(), t);
    }

    // Writes the value at now; a tween that has reached its end writes its
    // exact end value, becomes Ended and returns true.
    [[gnu::always_inline]] inline bool step(Ticks now, Random& random) {
        float progress = 1;
        bool ended = false;
        if (course == Course::Cycles) {
            // Cycles counted from the begin time, so no rounding builds up over many turns.
            Ticks elapsed = std::max<Ticks>(0, now - begin);
            // Usually still the cycle of the last step: a division only when it moved on.
            Ticks reach = elapsed + kDueSlack - cycle_begin;
            if (static_cast<std::uint64_t>(reach) >= static_cast<std::uint64_t>(duration)) [[unlikely]]
                next_cycle(elapsed + kDueSlack);
            float p = static_cast<float>(to_fraction(std::max<Ticks>(0, elapsed - cycle_begin)));
            progress = std::fabs(turn - p);
        } else if (course == Course::Once) {
            ended = is_due(end(), now);
            if (ended)
                set_stage(Stage::Ended);
            else
                progress = static_cast<float>(std::clamp(to_fraction(now - begin), 0.0, 1.0));
        }
        write_at(progress, random);
        return ended;
    }

    // The step of a tween that began in this step: apart, so the body of the
    // loop over every running tween stays small.
    [[gnu::noinline]] void first_step(Ticks now, Random& random) { step(now, random); }

    [[gnu::noinline]] void next_cycle(Ticks reach) {
        Ticks cycle = reach / duration;
        cycle_begin = cycle * duration;
        turn = loop == LoopMode::PingPong && (cycle & 1) ? 1.0f : 0.0f;
    }

    double to_fraction(Ticks t) const { return static_cast<double>(t) * per_tick; }

    [[gnu::always_inline]] inline void write_at(float progress, Random& random) const {
        if (kind == TweenKind::ShakeScale) [[unlikely]]
            write_shake(progress, random);
        else
            write(ease(progress));
    }

    // Writes the value at eased progress e.
    [[gnu::always_inline]] inline void write(float e) const {
        Vec3 v{start.x + (target.x - start.x) * e, start.y + (target.y - start.y) * e,
               start.z + (target.z - start.z) * e};
        if (e == 1) [[unlikely]]
            v = target;  // exact at the end, whatever the rounding of the mix
        write_value(v);
    }

    [[gnu::noinline]] void write_shake(float progress, Random& random) const {
        Vec3 v = start;
        float fade = 1 - progress;
        for (int i = 0; i < 3; ++i)
            if (has_axis(axes, i) && fade > 0) v[i] = start[i] + target[i] * random.range(-1, 1) * fade;
        write_value(v);
    }

    [[gnu::always_inline]] inline void write_value(Vec3 v) const {
        SceneObject& o = *object;
        if (world && o.parent()) {
            write_world_value(o, kind, axes, v);
            return;
        }
        Vec3& into = o.*own_value;
        if (axes == kAllAxes) [[likely]]
            into = v;
        else
            into = merge(into, v, axes);
    }
};

// Who asked for a tween and how.
struct TweenSystem::Origin {
    Behaviour* requester = nullptr;
    TweenRequest request;
    Ticks paused_at = 0;  // while paused
};

namespace {

Ticks duration_of(const TweenRequest& request, Vec3 from) {
    double seconds = 1;
    if (request.speed > 0) {
        double d2 = 0;
        for (int i = 0; i < 3; ++i) {
            if (!has_axis(request.axes, i)) continue;
            double d = static_cast<double>(request.target[i]) - from[i];
            d2 += d * d;
        }
        seconds = std::sqrt(d2) / request.speed;
    } else if (request.time >= 0) {
        seconds = request.time;
    }
    return to_ticks(sane_seconds(seconds));
}

}  // namespace

// Begins t (index self in the lists, or their size when not yet in them): ends
// the running tween of the same kind on the object, or returns false when that
// one was asked with exactly the same parameters, so t is dropped.
bool TweenSystem::begin_among_others(Tween& t, const Origin& o, std::size_t self) {
    auto rival = [&](std::size_t i) {
        const Tween& u = tweens_[i];
        return i != self && u.object == t.object && u.kind == t.kind && u.running_at(t.begin);
    };
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        if (rival(i) && !tweens_[i].paused() && origins_[i].requester == o.requester &&
            origins_[i].request.same_parameters(o.request))
            return false;
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        if (rival(i)) tweens_[i].set_stage(Stage::Removed);
    t.start = read_value(*t.object, t.kind, o.request.local);
    t.duration = duration_of(o.request, t.start);
    t.per_tick = t.duration > 0 ? 1.0 / static_cast<double>(t.duration) : 0.0;
    t.course = t.loop == LoopMode::None ? Course::Once : t.duration > 0 ? Course::Cycles : Course::Hold;
    t.set_stage(Stage::Running);
    return true;
}

// Drops the tweens for which gone(index) holds, keeping the others in order.
template <class Gone>
void TweenSystem::drop_if(Gone gone) {
    std::size_t keep = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (gone(i)) continue;
        if (i != keep) {
            tweens_[keep] = tweens_[i];
            origins_[keep] = std::move(origins_[i]);
        }
        ++keep;
    }
    tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(keep), tweens_.end());
    origins_.erase(origins_.begin() + static_cast<std::ptrdiff_t>(keep), origins_.end());
}

// Drops the ended and removed tweens and queues the completions of the ended
// ones, in the order they ended (ties in the order of the list).
void TweenSystem::collect_finished() {
    ended_.clear();
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        if (tweens_[i].stage() == Stage::Ended && origins_[i].requester &&
            !origins_[i].request.on_complete.empty())
            ended_.emplace_back(tweens_[i].end(), i);
    std::sort(ended_.begin(), ended_.end());
    for (auto [end, i] : ended_)
        finished_.emplace_back(origins_[i].requester, std::move(origins_[i].request.on_complete));
    drop_if([&](std::size_t i) {
        Stage s = tweens_[i].stage();
        return s == Stage::Ended || s == Stage::Removed;
    });
}

// Many tweens may end in one frame; their completions are queued without growing the lists.
TweenSystem::TweenSystem(Random& random) : random_(random) {
    ended_.reserve(64);
    finished_.reserve(64);
}
TweenSystem::~TweenSystem() = default;

void TweenSystem::request(SceneObject& object, Behaviour* requester, TweenRequest request, Ticks now) {
    Tween t;
    t.object = &object;
    t.ease = easing_function(request.easing);
    t.begin = now + to_ticks(sane_seconds(request.delay));
    t.target = request.target;
    t.kind = request.kind;
    t.axes = request.axes;
    t.loop = request.loop;
    t.world = writes_world(request.kind, request.local, request.axes);
    t.own_value = own_value_of(request.kind);
    Origin o{requester, std::move(request)};
    if (is_due(t.begin, now)) {
        t.begin = now;
        if (!begin_among_others(t, o, tweens_.size())) return;
        drop_if([&](std::size_t i) { return tweens_[i].stage() == Stage::Removed; });
        if (t.duration == 0) {
            // Nothing to wait for: it is at its end at once; advance reports it.
            t.write_at(1, random_);
            if (t.loop == LoopMode::None) t.set_stage(Stage::Finished);
        }
    }
    tweens_.push_back(t);
    origins_.push_back(std::move(o));
}

void TweenSystem::advance(Ticks now, TweenCompletionSink& sink) {
    const std::size_t n = tweens_.size();
    bool any_gone = false, any_waiting = false;
    // Running tweens first, so one ending now is written and done before a
    // delayed request that falls due in the same step looks for rivals.
    // The list is read through a local pointer: the writes to the objects
    // cannot then be taken to change it.
    Tween* const all = tweens_.data();
    Random& random = random_;
    for (std::size_t i = 0; i < n; ++i) {
        Tween& t = all[i];
        if (t.steps()) [[likely]] {
            any_gone |= t.step(now, random);
        } else if (!t.paused()) {
            any_waiting |= t.stage() == Stage::Waiting;
            if (t.stage() == Stage::Finished) {
                t.set_stage(Stage::Ended);
                any_gone = true;
            }
        }
    }
    for (std::size_t i = 0; any_waiting && i < n; ++i) {
        Tween& t = tweens_[i];
        if (t.state != static_cast<unsigned char>(Stage::Waiting) || !is_due(t.begin, now)) continue;
        if (begin_among_others(t, origins_[i], i))
            t.first_step(now, random_);
        else
            t.set_stage(Stage::Removed);
        any_gone = true;  // it may have replaced another
    }
    if (any_gone) collect_finished();

    // Completions may request, stop or forget tweens, or clear everything:
    // index the list afresh each time and copy the name out while calling.
    for (std::size_t k = 0; k < finished_.size(); ++k) {
        Behaviour* requester = finished_[k].first;
        if (!requester) continue;  // forgotten while an earlier completion ran
        OperationName operation = finished_[k].second;
        sink.tween_completed(requester, operation.str());
    }
    finished_.clear();
}

void TweenSystem::pause(const SceneObject& object, Ticks now) {
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = tweens_[i];
        if (t.object == &object && !t.paused() &&
            (t.stage() == Stage::Waiting || t.stage() == Stage::Running)) {
            t.set_paused(true);
            origins_[i].paused_at = now;
        }
    }
}

void TweenSystem::resume(const SceneObject& object, Ticks now) {
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = tweens_[i];
        if (t.object != &object || !t.paused()) continue;
        t.begin += std::max<Ticks>(0, now - origins_[i].paused_at);
        t.set_paused(false);
    }
}

void TweenSystem::stop(const SceneObject& object) {
    // A shake that is stopped midway leaves the scale where it was before the shake.
    for (const Tween& t : tweens_)
        if (t.object == &object && t.kind == TweenKind::ShakeScale && t.stage() == Stage::Running)
            t.object->scale = merge(t.object->scale, t.start, t.axes);
    forget_object(object);
}

void TweenSystem::forget_object(const SceneObject& object) {
    drop_if([&](std::size_t i) { return tweens_[i].object == &object; });
}

void TweenSystem::forget_requester(const Behaviour* requester) {
    for (Origin& o : origins_)
        if (o.requester == requester) o.requester = nullptr;
    for (auto& f : finished_)
        if (f.first == requester) f.first = nullptr;
}

std::size_t TweenSystem::count() const {
    return tweens_.size();
}

std::size_t TweenSystem::count_on(const SceneObject& object) const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.object == &object; }));
}

bool TweenSystem::running(const SceneObject& object, TweenKind kind) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.object == &object && t.kind == kind && t.steps(); });
}

void TweenSystem::reserve(std::size_t n) {
    tweens_.reserve(n);
    origins_.reserve(n);
}

void TweenSystem::clear() {
    tweens_.clear();
    origins_.clear();
    finished_.clear();
}

}  // namespace eng
