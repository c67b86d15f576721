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
// other axes keeps its value. Runs for every tween every frame: kept inline,
// with the component reads and writes spelt out so the value stays in registers.
inline Vec3 merge(Vec3 into, Vec3 v, unsigned char which) {
    if (which & kAxisX) into.x = v.x;
    if (which & kAxisY) into.y = v.y;
    if (which & kAxisZ) into.z = v.z;
    return into;
}

inline void write_value(SceneObject& o, TweenKind kind, bool local, unsigned char axes, Vec3 v) {
    switch (kind) {
        case TweenKind::Move:
            if (local || !o.parent())
                o.position = merge(o.position, v, axes);
            else
                o.set_world_position(merge(o.world_position(), v, axes));
            return;
        case TweenKind::Rotate:
            // x and y squash the drawing in the object's own frame; z turns in the world.
            o.rotation = merge(o.rotation, v, static_cast<unsigned char>(axes & (kAxisX | kAxisY)));
            if (axes & kAxisZ) {
                if (o.parent())
                    o.set_world_rotation_z(v.z);
                else
                    o.rotation.z = v.z;
            }
            return;
        case TweenKind::Scale:
        case TweenKind::ShakeScale:
            o.scale = merge(o.scale, v, axes);
            return;
    }
}

// Exact at both ends: a finished tween sits on its target, a looped one on its start.
// Both sides are computed so the choice compiles to a select, not a branch.
inline float mix(float a, float b, float e) {
    float between = a + (b - a) * e;
    return e == 1 ? b : between;
}

}  // namespace

struct TweenSystem::Tween {
    enum class Stage : unsigned char {
        Waiting,   // in its delay
        Running,   // begun
        Finished,  // a zero-length tween already at its end, its completion not yet reported
        Ended,     // ended in this step; reported, then dropped
        Removed,   // replaced or dropped in this step, no completion
    };

    SceneObject* object = nullptr;
    Behaviour* requester = nullptr;
    TweenRequest request;
    EasingFunction ease = nullptr;
    Ticks begin = 0;           // request time + delay; shifted by a resume
    Ticks duration = 0;        // known once begun (speed needs the start value)
    double per_tick = 0;       // 1 / duration: each step multiplies instead of dividing
    Ticks paused_at = -1;      // >= 0 while paused
    Vec3 start;                // read when it begins
    std::size_t end_rank = 0;  // position in the step it ended in, to order ties
    Ticks last_cycle = 0;      // loops: the cycle the last step fell in
    Stage stage = Stage::Waiting;

    bool paused() const { return paused_at >= 0; }
    Ticks end() const { return begin + duration; }

    // Begun and not yet at its end at time t (a looping or paused one always is).
    bool running_at(Ticks t) const {
        if (stage != Stage::Running && stage != Stage::Ended) return false;
        return paused() || request.loop != LoopMode::None || !is_due(end(), t);
    }

    // Begins this tween (index self in all, or all.size() when not yet in it):
    // ends the running tween of the same kind on the object, or returns false
    // when that one was asked with exactly the same parameters, so this one is dropped.
    bool begin_among(std::vector<Tween>& all, std::size_t self) {
        auto rival = [&](const Tween& u, std::size_t i) {
            return i != self && u.object == object && u.request.kind == request.kind && u.running_at(begin);
        };
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Tween& u = all[i];
            if (rival(u, i) && !u.paused() && u.requester == requester && u.request.same_parameters(request))
                return false;
        }
        for (std::size_t i = 0; i < all.size(); ++i)
            if (rival(all[i], i)) all[i].stage = Stage::Removed;
        start = read_value(*object, request.kind, request.local);
        duration = duration_of(start);
        per_tick = duration > 0 ? 1.0 / static_cast<double>(duration) : 0.0;
        stage = Stage::Running;
        return true;
    }

    Ticks duration_of(Vec3 from) const {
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

    // Writes the value at now; a non-looping tween that has reached its end
    // writes its exact end value and becomes Ended.
    [[gnu::always_inline]] inline void step(Ticks now, Random& random, std::size_t rank) {
        float progress = 1;
        bool ended = false;
        if (duration <= 0) {
            ended = request.loop == LoopMode::None;  // a looping one just holds its target
        } else if (request.loop == LoopMode::None) {
            ended = is_due(end(), now);
            if (!ended) progress = static_cast<float>(std::clamp(to_fraction(now - begin), 0.0, 1.0));
        } else {
            // Cycles counted from the begin time, so no rounding builds up over many turns.
            Ticks elapsed = std::max<Ticks>(0, now - begin);
            // Usually still the cycle of the last step (or the next one): a
            // division only when the time jumped further.
            Ticks reach = elapsed + kDueSlack;
            Ticks cycle = last_cycle;
            if (reach >= (cycle + 1) * duration) ++cycle;
            if (reach < cycle * duration || reach >= (cycle + 1) * duration) cycle = reach / duration;
            last_cycle = cycle;
            Ticks into = std::max<Ticks>(0, elapsed - cycle * duration);
            progress = static_cast<float>(to_fraction(into));
            if (request.loop == LoopMode::PingPong && (cycle & 1)) progress = 1 - progress;
        }
        write(progress, random);
        if (ended) {
            stage = Stage::Ended;
            end_rank = rank;
        }
    }

    double to_fraction(Ticks t) const { return static_cast<double>(t) * per_tick; }

    [[gnu::always_inline]] inline void write(float progress, Random& random) {
        Vec3 v;
        if (request.kind == TweenKind::ShakeScale) {
            float fade = 1 - progress;
            for (int i = 0; i < 3; ++i)
                if (has_axis(request.axes, i))
                    v[i] = fade > 0 ? start[i] + request.target[i] * random.range(-1, 1) * fade : start[i];
        } else {
            float e = ease(progress);
            v = {mix(start.x, request.target.x, e), mix(start.y, request.target.y, e),
                 mix(start.z, request.target.z, e)};
        }
        write_value(*object, request.kind, request.local, request.axes, v);
    }

    // Drops the ended and removed tweens and queues the completions of the
    // ended ones, in the order they ended (ties in request order).
    static void collect_finished(std::vector<Tween>& tweens,
                                 std::vector<std::pair<Behaviour*, OperationName>>& finished) {
        // The live ones move to the front in request order; the rest gather behind.
        std::size_t keep = 0;
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            Stage s = tweens[i].stage;
            if (s == Stage::Ended || s == Stage::Removed) continue;
            if (i != keep) std::swap(tweens[keep], tweens[i]);
            ++keep;
        }
        auto gone = tweens.begin() + static_cast<std::ptrdiff_t>(keep);
        std::sort(gone, tweens.end(), [](const Tween& a, const Tween& b) {
            if (a.stage != b.stage) return a.stage == Stage::Ended;
            return a.end() != b.end() ? a.end() < b.end() : a.end_rank < b.end_rank;
        });
        for (auto it = gone; it != tweens.end(); ++it)
            if (it->stage == Stage::Ended && it->requester && !it->request.on_complete.empty())
                finished.emplace_back(it->requester, std::move(it->request.on_complete));
        tweens.erase(gone, tweens.end());
    }
};

// Many tweens may end in one frame; their completions are queued without growing the list.
TweenSystem::TweenSystem(Random& random) : random_(random) {
    finished_.reserve(64);
}
TweenSystem::~TweenSystem() = default;

void TweenSystem::request(SceneObject& object, Behaviour* requester, TweenRequest request, Ticks now) {
    Tween t;
    t.object = &object;
    t.requester = requester;
    t.ease = easing_function(request.easing);
    t.begin = now + to_ticks(sane_seconds(request.delay));
    t.request = std::move(request);
    if (is_due(t.begin, now)) {
        t.begin = now;
        if (!t.begin_among(tweens_, tweens_.size())) return;
        std::erase_if(tweens_, [](const Tween& u) { return u.stage == Tween::Stage::Removed; });
        if (t.duration == 0) {
            // Nothing to wait for: it is at its end at once; advance reports it.
            t.write(1, random_);
            if (t.request.loop == LoopMode::None) t.stage = Tween::Stage::Finished;
        }
    }
    tweens_.push_back(std::move(t));
}

void TweenSystem::advance(Ticks now, TweenCompletionSink& sink) {
    const std::size_t n = tweens_.size();
    bool any_gone = false, any_waiting = false;
    // Running tweens first, so one ending now is written and done before a
    // delayed request that falls due in the same step looks for rivals.
    for (std::size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        if (t.paused()) continue;
        any_waiting |= t.stage == Tween::Stage::Waiting;
        if (t.stage == Tween::Stage::Running) {
            t.step(now, random_, i);
        } else if (t.stage == Tween::Stage::Finished) {
            t.stage = Tween::Stage::Ended;
            t.end_rank = i;
        }
        any_gone |= t.stage == Tween::Stage::Ended;
    }
    for (std::size_t i = 0; any_waiting && i < n; ++i) {
        Tween& t = tweens_[i];
        if (t.stage != Tween::Stage::Waiting || t.paused() || !is_due(t.begin, now)) continue;
        if (t.begin_among(tweens_, i))
            t.step(now, random_, i);
        else
            t.stage = Tween::Stage::Removed;
        any_gone = true;  // it may have replaced another
    }
    if (any_gone) Tween::collect_finished(tweens_, finished_);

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
    for (Tween& t : tweens_)
        if (t.object == &object && !t.paused() &&
            (t.stage == Tween::Stage::Waiting || t.stage == Tween::Stage::Running))
            t.paused_at = now;
}

void TweenSystem::resume(const SceneObject& object, Ticks now) {
    for (Tween& t : tweens_) {
        if (t.object != &object || !t.paused()) continue;
        t.begin += std::max<Ticks>(0, now - t.paused_at);
        t.paused_at = -1;
    }
}

void TweenSystem::stop(const SceneObject& object) {
    // A shake that is stopped midway leaves the scale where it was before the shake.
    for (Tween& t : tweens_)
        if (t.object == &object && t.request.kind == TweenKind::ShakeScale && t.stage == Tween::Stage::Running)
            write_value(*t.object, TweenKind::ShakeScale, false, t.request.axes, t.start);
    forget_object(object);
}

void TweenSystem::forget_object(const SceneObject& object) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.object == &object; });
}

void TweenSystem::forget_requester(const Behaviour* requester) {
    for (Tween& t : tweens_)
        if (t.requester == requester) t.requester = nullptr;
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
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) {
        return t.object == &object && t.request.kind == kind && t.stage == Tween::Stage::Running &&
               !t.paused();
    });
}

void TweenSystem::reserve(std::size_t n) {
    tweens_.reserve(n);
}

void TweenSystem::clear() {
    tweens_.clear();
    finished_.clear();
}

}  // namespace eng
