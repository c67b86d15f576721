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
    Removed,   // replaced or dropped; taken out of the list at the next step
};

// How a begun tween finds its progress.
enum class Course : unsigned char {
    Once,    // to the target, then it ends
    Cycles,  // loop or pingPong
    Hold,    // a zero-length loop: it holds its target
};

}  // namespace

// Who asked for a tween and how.
struct TweenSystem::Origin {
    Behaviour* requester = nullptr;
    TweenRequest request;
    Ticks begin = 0;      // request time + delay; shifted by a resume
    Ticks duration = 0;   // known once begun (speed needs the start value)
    Ticks paused_at = 0;  // while paused
};

// What a step reads and writes: one cache line per tween.
struct alignas(64) TweenSystem::RunningTween {
    SceneObject* object = nullptr;
    EasingFunction ease = nullptr;
    // The progress at time t is (t - from) * per_tick (the easings clamp it to [0, 1]): from
    // the begin of the span it runs over (the whole tween, or the cycle of the
    // last step) with a positive per_tick, or from its end with a negative one
    // while a pingPong cycle runs back, so the step never branches on the
    // direction (each tween has its own phase: such a branch would mispredict).
    // to is the end of the span. Before it begins, from is when it does.
    Ticks from = 0;
    Ticks to = 0;
    Vec3 start{0, 0, 0};  // read when it begins
    Vec3 delta{0, 0, 0};  // target - start; for shake-scale, the strength
    float per_tick = 0;   // +-1 / the span's length: each step multiplies instead of dividing
    // The stage, with kPaused added while paused: one compare finds the tweens to step.
    unsigned char state = static_cast<unsigned char>(Stage::Waiting);
    unsigned char value_at = 0;  // where the value lies in the object, in bytes from its start
    unsigned char axes = kAllAxes;
    unsigned char bits = 0;

    static constexpr unsigned char kPaused = 0x80;
    // bits: the loop mode (2 bits), the course (2) and the kind (2), then:
    // written another way than "every axis of the value": a shake, some axes
    // only, a value beyond value_at's reach;
    static constexpr unsigned char kSpecial = 0x40;
    // A world value (see writes_world) of an object under a parent: written
    // through the parent. Kept up to date by refresh_parents.
    static constexpr unsigned char kThroughParent = 0x80;

    TweenKind kind() const { return static_cast<TweenKind>((bits >> 4) & 3); }

    Stage stage() const { return static_cast<Stage>(state & ~kPaused); }
    bool paused() const { return state & kPaused; }
    void set_stage(Stage s) {
        state = static_cast<unsigned char>((state & kPaused) | static_cast<unsigned char>(s));
    }
    void set_paused(bool p) { state = static_cast<unsigned char>(p ? state | kPaused : state & ~kPaused); }
    // Begun and not paused.
    bool steps() const { return state == static_cast<unsigned char>(Stage::Running); }

    LoopMode loop() const { return static_cast<LoopMode>(bits & 3); }
    Course course() const { return static_cast<Course>((bits >> 2) & 3); }
    void set_course(Course c) {
        bits = static_cast<unsigned char>((bits & ~0x0c) | (static_cast<unsigned char>(c) << 2));
    }

    // The end of a tween that plays once.
    Ticks end() const { return to; }

    // Begun and not yet at its end at time t (a looping or paused one always is).
    bool running_at(Ticks t) const {
        if (stage() != Stage::Running && stage() != Stage::Ended) return false;
        return paused() || loop() != LoopMode::None || !is_due(end(), t);
    }

    // The progress at now; a tween that plays once and reaches its end becomes Ended.
    [[gnu::always_inline]] inline float progress_at(Ticks now, const Origin& o) {
        if (is_due(to, now)) [[unlikely]]
            return at_span_end(now, o);
        return static_cast<float>(now - from) * per_tick;
    }

    // The span is over: the next cycle, the end, or a zero-length loop held at its target.
    [[gnu::noinline]] float at_span_end(Ticks now, const Origin& o) {
        switch (course()) {
            case Course::Cycles:
                next_cycle(now, o);
                return static_cast<float>(now - from) * per_tick;
            case Course::Once:
                set_stage(Stage::Ended);
                return 1;
            case Course::Hold:
                break;
        }
        return 1;
    }

    // The cycle at now, counted from the begin time so that no rounding builds up over many turns.
    void next_cycle(Ticks now, const Origin& o) {
        Ticks elapsed = std::max<Ticks>(0, now - o.begin);
        Ticks cycle = (elapsed + kDueSlack) / o.duration;
        Ticks cycle_begin = o.begin + cycle * o.duration;
        to = cycle_begin + o.duration;
        float rate = static_cast<float>(1.0 / static_cast<double>(o.duration));
        bool back = loop() == LoopMode::PingPong && (cycle & 1);
        from = back ? to : cycle_begin;
        per_tick = back ? -rate : rate;
    }

    // Writes the value at progress p.
    [[gnu::always_inline]] inline void write_at(float p, const Origin& o, Random& random) const {
        SceneObject& into = *object;
        if (bits & (kSpecial | kThroughParent)) [[unlikely]] {
            write_special(p, o, random);
            return;
        }
        float e = ease(p);
        Vec3& value = *reinterpret_cast<Vec3*>(reinterpret_cast<char*>(&into) + value_at);
        if (e == 1) [[unlikely]] {
            value = o.request.target;  // exact at the end, whatever the rounding of the mix
            return;
        }
        value = mix(e);
    }

    Vec3 mix(float e) const { return {start.x + delta.x * e, start.y + delta.y * e, start.z + delta.z * e}; }

    [[gnu::noinline]] void write_special(float p, const Origin& o, Random& random) const;
};

void TweenSystem::RunningTween::write_special(float p, const Origin& o, Random& random) const {
    Vec3 v;
    const TweenKind kind = this->kind();
    if (kind == TweenKind::ShakeScale) {
        v = start;
        float fade = 1 - std::clamp(p, 0.0f, 1.0f);
        for (int i = 0; i < 3; ++i)
            if (has_axis(axes, i) && fade > 0) v[i] = start[i] + delta[i] * random.range(-1, 1) * fade;
    } else {
        float e = ease(p);
        v = e == 1 ? o.request.target : mix(e);
    }
    if (bits & kThroughParent) {
        write_world_value(*object, kind, axes, v);
        return;
    }
    Vec3& value = object->*own_value_of(kind);
    value = axes == kAllAxes ? v : merge(value, v, axes);
}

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

std::uint32_t& TweenSystem::slot_of(SceneObject& object, TweenKind kind) {
    return object.running_tween_[static_cast<int>(kind)];
}

// Whether tween i (not self) is a tween of that kind on that object running at that time.
bool TweenSystem::is_rival(std::size_t i, std::size_t self, const SceneObject* object, TweenKind kind,
                           Ticks at) const {
    return i != self && i < tweens_.size() && tweens_[i].object == object && tweens_[i].kind() == kind &&
           tweens_[i].running_at(at);
}

void TweenSystem::mark_removed(std::size_t i) {
    if (tweens_[i].stage() != Stage::Removed) ++removed_;
    tweens_[i].set_stage(Stage::Removed);
}

// Begins t (index self in the lists, or their size when not yet in them): ends
// the running tween of the same kind on the object, or returns false when that
// one was asked with exactly the same parameters, so t is dropped.
bool TweenSystem::begin_among_others(RunningTween& t, Origin& o, std::size_t self) {
    const TweenKind kind = t.kind();
    std::uint32_t& slot = slot_of(*t.object, kind);
    auto same = [&](std::size_t i) {
        return !tweens_[i].paused() && origins_[i].requester == o.requester &&
               origins_[i].request.same_parameters(o.request);
    };
    if (displaced_ == 0) {
        // At most one tween of a kind runs on an object, and the object's slot finds it.
        if (is_rival(slot, self, t.object, kind, o.begin)) {
            if (same(slot)) return false;
            mark_removed(slot);
        } else if (slot < tweens_.size() && slot != self && tweens_[slot].object == t.object &&
                   tweens_[slot].kind() == kind && tweens_[slot].stage() == Stage::Running) {
            // It reached its end but has not stepped there yet: it ends at the
            // next step, beside the new one, and the slot goes to the new one.
            ++displaced_;
        }
    } else {
        // Some object has two of a kind running (see above): look at every tween.
        for (std::size_t i = 0; i < tweens_.size(); ++i)
            if (is_rival(i, self, t.object, kind, o.begin) && same(i)) return false;
        for (std::size_t i = 0; i < tweens_.size(); ++i)
            if (is_rival(i, self, t.object, kind, o.begin)) mark_removed(i);
    }
    slot = static_cast<std::uint32_t>(self);
    t.start = read_value(*t.object, kind, o.request.local);
    const Vec3& target = o.request.target;
    t.delta = kind == TweenKind::ShakeScale
                  ? target
                  : Vec3{target.x - t.start.x, target.y - t.start.y, target.z - t.start.z};
    o.duration = duration_of(o.request, t.start);
    t.from = o.begin;
    t.to = o.begin + o.duration;
    t.per_tick = o.duration > 0 ? static_cast<float>(1.0 / static_cast<double>(o.duration)) : 0.0f;
    t.set_course(t.loop() == LoopMode::None ? Course::Once : o.duration > 0 ? Course::Cycles : Course::Hold);
    t.set_stage(Stage::Running);
    return true;
}

// Drops the tweens for which gone(index) holds, keeping the others in order,
// and points each object's slots at the running tweens where they now stand.
template <class Gone>
void TweenSystem::drop_if(Gone gone) {
    std::size_t keep = 0;
    displaced_ = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (gone(i) || tweens_[i].stage() == Stage::Removed) continue;
        if (i != keep) {
            tweens_[keep] = tweens_[i];
            origins_[keep] = std::move(origins_[i]);
        }
        RunningTween& t = tweens_[keep];
        if (t.stage() == Stage::Running) {
            std::uint32_t& slot = slot_of(*tweens_[keep].object, t.kind());
            // Already set in this pass: two of a kind run on the object.
            if (slot < keep && tweens_[slot].object == tweens_[keep].object &&
                tweens_[slot].kind() == t.kind() && tweens_[slot].stage() == Stage::Running)
                ++displaced_;
            slot = static_cast<std::uint32_t>(keep);
        }
        ++keep;
    }
    tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(keep), tweens_.end());
    origins_.erase(origins_.begin() + static_cast<std::ptrdiff_t>(keep), origins_.end());
    removed_ = 0;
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
    drop_if([&](std::size_t i) { return tweens_[i].stage() == Stage::Ended; });
}

// Many tweens may end in one frame; their completions are queued without growing the lists.
TweenSystem::TweenSystem(Random& random) : random_(random) {
    static_assert(sizeof(RunningTween) == 64, "a tween's step reads one cache line");
    ended_.reserve(64);
    finished_.reserve(64);
}
TweenSystem::~TweenSystem() = default;

void TweenSystem::request(SceneObject& object, Behaviour* requester, TweenRequest request, Ticks now) {
    RunningTween t;
    t.object = &object;
    t.ease = easing_function(request.easing);
    t.axes = request.axes;
    t.bits = static_cast<unsigned char>(static_cast<unsigned>(request.loop) |
                                        static_cast<unsigned>(request.kind) << 4);
    if (object.parent() && writes_world(request.kind, request.local, request.axes))
        t.bits |= RunningTween::kThroughParent;
    const auto value_at = reinterpret_cast<const char*>(&(object.*own_value_of(request.kind))) -
                          reinterpret_cast<const char*>(&object);
    t.value_at = static_cast<unsigned char>(value_at);
    if (request.kind == TweenKind::ShakeScale || request.axes != kAllAxes || value_at > 255)
        t.bits |= RunningTween::kSpecial;
    Origin o{requester, std::move(request)};
    o.begin = now + to_ticks(sane_seconds(o.request.delay));
    t.from = o.begin;
    bool begun = false;
    if (is_due(o.begin, now)) {
        o.begin = now;
        t.from = now;
        if (!begin_among_others(t, o, tweens_.size())) return;
        begun = true;
    }
    tweens_.push_back(t);
    origins_.push_back(std::move(o));
    if (begun && origins_.back().duration == 0) {
        // Nothing to wait for: it is at its end at once; advance reports it.
        RunningTween& added = tweens_.back();
        added.write_at(1, origins_.back(), random_);
        if (added.loop() == LoopMode::None) added.set_stage(Stage::Finished);
    }
}

// Some object changed parents since the last step: which tweens write through a parent.
void TweenSystem::refresh_parents() {
    hierarchy_seen_ = SceneObject::hierarchy_changes();
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        RunningTween& t = tweens_[i];
        const TweenRequest& r = origins_[i].request;
        bool through = t.object->parent() && writes_world(r.kind, r.local, r.axes);
        t.bits = static_cast<unsigned char>(through ? t.bits | RunningTween::kThroughParent
                                                    : t.bits & ~RunningTween::kThroughParent);
    }
}

void TweenSystem::advance(Ticks now, TweenCompletionSink& sink) {
    if (SceneObject::hierarchy_changes() != hierarchy_seen_) refresh_parents();
    const std::size_t n = tweens_.size();
    bool any_gone = removed_ > 0, any_waiting = false;
    // Running tweens first, so one ending now is written and done before a
    // delayed request that falls due in the same step looks for rivals.
    // The lists are read through local pointers: the writes to the objects
    // cannot then be taken to change them.
    RunningTween* const all = tweens_.data();
    Origin* const origins = origins_.data();
    Random& random = random_;
    for (std::size_t i = 0; i < n; ++i) {
        RunningTween& t = all[i];
        if (t.steps()) [[likely]] {
            float p;
            if (is_due(t.to, now)) [[unlikely]] {
                p = t.at_span_end(now, origins[i]);
                any_gone |= t.stage() == Stage::Ended;
            } else {
                p = static_cast<float>(now - t.from) * t.per_tick;
            }
            t.write_at(p, origins[i], random);
        } else if (!t.paused()) {
            any_waiting |= t.stage() == Stage::Waiting;
            if (t.stage() == Stage::Finished) {
                t.set_stage(Stage::Ended);
                any_gone = true;
            }
        }
    }
    for (std::size_t i = 0; any_waiting && i < n; ++i) {
        RunningTween& t = tweens_[i];
        if (t.state != static_cast<unsigned char>(Stage::Waiting) || !is_due(t.from, now)) continue;
        if (begin_among_others(t, origins_[i], i))
            first_step(i, now);
        else
            mark_removed(i);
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

// The step of a tween that began in this step: apart, so the body of the
// loop over every running tween stays small.
void TweenSystem::first_step(std::size_t i, Ticks now) {
    RunningTween& t = tweens_[i];
    t.write_at(t.progress_at(now, origins_[i]), origins_[i], random_);
}

void TweenSystem::pause(const SceneObject& object, Ticks now) {
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        RunningTween& t = tweens_[i];
        if (tweens_[i].object == &object && !t.paused() &&
            (t.stage() == Stage::Waiting || t.stage() == Stage::Running)) {
            t.set_paused(true);
            origins_[i].paused_at = now;
        }
    }
}

void TweenSystem::resume(const SceneObject& object, Ticks now) {
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        RunningTween& t = tweens_[i];
        if (tweens_[i].object != &object || !t.paused()) continue;
        Ticks shift = std::max<Ticks>(0, now - origins_[i].paused_at);
        origins_[i].begin += shift;
        t.from += shift;
        t.to += shift;
        t.set_paused(false);
    }
}

void TweenSystem::stop(const SceneObject& object) {
    // A shake that is stopped midway leaves the scale where it was before the shake.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        const RunningTween& t = tweens_[i];
        if (tweens_[i].object == &object && t.kind() == TweenKind::ShakeScale && t.stage() == Stage::Running)
            tweens_[i].object->scale = merge(tweens_[i].object->scale, t.start, t.axes);
    }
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
    return tweens_.size() - removed_;
}

std::size_t TweenSystem::count_on(const SceneObject& object) const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        n += tweens_[i].object == &object && tweens_[i].stage() != Stage::Removed;
    return n;
}

bool TweenSystem::running(const SceneObject& object, TweenKind kind) const {
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        if (tweens_[i].object == &object && tweens_[i].kind() == kind && tweens_[i].steps()) return true;
    return false;
}

void TweenSystem::reserve(std::size_t n) {
    tweens_.reserve(n);
    origins_.reserve(n);
}

void TweenSystem::clear() {
    tweens_.clear();
    origins_.clear();
    finished_.clear();
    removed_ = 0;
    displaced_ = 0;
}

}  // namespace eng
