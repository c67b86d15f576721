// Tweens: move, scale, rotate and shake-scale one scene object over time.
// Rules:
// - a tween without time or speed lasts 1 s; without an easing it uses easeOutExpo;
// - speed (units or degrees per second) decides over time when both are given;
// - a request begins after its delay; when it begins it ends any running tween
//   of the same kind on the object, unless that one has exactly the same
//   parameters, in which case the new request is dropped;
// - a delayed request does not disturb one already running;
// - loop starts again from the start value at each end; pingPong goes back and forth;
// - pause, resume and stop act on all tweens of one object (not its children).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/easing.hpp"
#include "engine/math.hpp"
#include "engine/operation_name.hpp"
#include "engine/time.hpp"

namespace eng {

class Behaviour;
class SceneObject;
class Random;

enum class TweenKind : unsigned char { Move, Scale, Rotate, ShakeScale };
enum class LoopMode : unsigned char { None, Loop, PingPong };

// Axis bits of a target; kAllAxes is a whole-vector target.
constexpr unsigned char kAxisX = 1, kAxisY = 2, kAxisZ = 4, kAllAxes = 7;

struct TweenRequest {
    TweenKind kind = TweenKind::Move;
    unsigned char axes = kAllAxes;
    Vec3 target{0, 0, 0};  // for shake-scale: the strength per axis
    float time = -1;       // seconds; < 0: not given
    float speed = -1;      // units (degrees) per second; < 0: not given
    float delay = 0;
    Easing easing = Easing::OutExpo;
    LoopMode loop = LoopMode::None;
    bool local = false;         // moves only: parent's coordinates instead of world
    OperationName on_complete;  // operation of the requester, called once at the end

    bool same_parameters(const TweenRequest& o) const;
};

// Receives tween completions after a step, one call per finished tween.
class TweenCompletionSink {
public:
    virtual ~TweenCompletionSink() = default;
    virtual void tween_completed(Behaviour* requester, const std::string& operation) = 0;
};

class TweenSystem {
public:
    explicit TweenSystem(Random& random);
    ~TweenSystem();

    void request(SceneObject& object, Behaviour* requester, TweenRequest request, Ticks now);
    // Advances every tween to now, writes the values to the objects, then calls
    // the completions of those that ended (in the order they ended).
    void advance(Ticks now, TweenCompletionSink& sink);

    void pause(const SceneObject& object, Ticks now);
    void resume(const SceneObject& object, Ticks now);
    void stop(const SceneObject& object);

    // Drops every tween on the object (it is being destroyed).
    void forget_object(const SceneObject& object);
    // Drops the completions asked by a behaviour that is being removed.
    void forget_requester(const Behaviour* requester);

    std::size_t count() const;  // running, paused or waiting
    std::size_t count_on(const SceneObject& object) const;
    bool running(const SceneObject& object, TweenKind kind) const;  // begun, not paused

    void reserve(std::size_t n);
    void clear();

private:
    // Each tween is split in two lists kept in the same order: what every step
    // reads and writes, packed densely, and who asked for it and how, read only
    // when tweens begin, pause or end.
    struct RunningTween;
    struct Origin;
    bool begin_among_others(RunningTween& t, Origin& o, std::size_t self);
    bool is_rival(std::size_t i, std::size_t self, const SceneObject* object, TweenKind kind, Ticks at) const;
    void mark_removed(std::size_t i);
    void first_step(std::size_t i, Ticks now);
    template <class Gone>
    void drop_if(Gone gone);
    void collect_finished();
    void refresh_parents();
    // Where the object keeps the index of its running tween of a kind.
    static std::uint32_t& slot_of(SceneObject& object, TweenKind kind);

    Random& random_;
    std::size_t removed_ = 0;           // marked Removed, still in the lists until the next step
    std::size_t displaced_ = 0;         // running tweens that are not in their object's slot
    std::uint64_t hierarchy_seen_ = 0;  // SceneObject::hierarchy_changes() at the last refresh_parents
    std::vector<Origin> origins_;
    std::vector<std::pair<Ticks, std::size_t>> ended_;  // (end, index) of those to report
    std::vector<RunningTween> tweens_;
    std::vector<std::pair<Behaviour*, OperationName>> finished_;
};

}  // namespace eng
