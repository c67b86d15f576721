/*
 * Runs coroutine routines and delayed or repeating calls on behalf of behaviours, driven by the
 * clock and frame number its caller passes in. Each pass walks its list by index, up to the length
 * it had at the start, since the code it runs may add entries. A pass marks finished entries dead
 * and erases them only at its end. Calls and reports of missing objects go out through the sink.
 */
#include "engine/scheduler.hpp"

#include <algorithm>
#include <exception>

#include "engine/behaviour.hpp"
#include "engine/missing_object.hpp"

namespace eng {

// Owns the coroutine's frame: erasing the entry destroys it, even if the routine is suspended
// halfway.
struct Scheduler::RoutineEntry : PooledAllocation {
    Routine::Handle handle;
    Behaviour* owner;
    OperationName name;
    std::int64_t last_frame;  // a routine runs at most one step chain per frame
    bool dead = false;
    ~RoutineEntry() {
        if (handle) handle.destroy();
    }
};

struct Scheduler::TimedCall {
    Behaviour* owner;
    OperationName operation;
    Ticks due;
    Ticks repeat;  // 0: once
    std::int64_t made_in_frame;
    bool dead = false;
};

namespace {

// A step that ended on a missing object ends its routine, with the one line.
template <class Entry>
void end_on_error(Entry& e, ScheduleSink& sink) {
    // Only MissingObject is caught here; an error of another type goes on to the caller.
    if (e.handle.promise().error) {
        try {
            std::rethrow_exception(e.handle.promise().error);
        } catch (const MissingObject& missing) {
            sink.report_missing(missing, *e.owner, e.name.view());
        }
        e.dead = true;
    }
    if (e.handle.done()) e.dead = true;
}

}  // namespace

// Timed calls and routines come and go while playing: the lists start with room for many.
Scheduler::Scheduler(ScheduleSink& sink) : sink_(sink) {
    timed_.reserve(64);
    routines_.reserve(64);
}

Scheduler::~Scheduler() = default;

void Scheduler::start_routine(Behaviour& owner, std::string_view name, Routine routine, Ticks now,
                              std::int64_t frame) {
    Routine::Handle h = routine.release();
    if (!h) return;
    h.promise().base = now;
    auto entry = std::make_unique<RoutineEntry>();
    entry->handle = h;
    entry->owner = &owner;
    entry->name = name;
    entry->last_frame = frame;
    // Stays valid when the first step starts further routines: a growing list moves the
    // unique_ptrs, not the entries they point to.
    RoutineEntry* e = entry.get();
    routines_.push_back(std::move(entry));
    // The first step runs inside the call that starts the routine.
    h.resume();
    end_on_error(*e, sink_);
}

// Marks without erasing, so a routine may stop itself by name in the middle of its own step.
void Scheduler::stop_routine(const Behaviour& owner, std::string_view name) {
    for (auto& r : routines_)
        if (r->owner == &owner && r->name == name) r->dead = true;
}

std::size_t Scheduler::routine_count(const Behaviour& owner, std::string_view name) const {
    std::size_t n = 0;
    for (auto& r : routines_)
        if (!r->dead && r->owner == &owner && r->name == name) ++n;
    return n;
}

std::size_t Scheduler::routine_count() const {
    std::size_t n = 0;
    for (auto& r : routines_)
        if (!r->dead) ++n;
    return n;
}

void Scheduler::run_routines(Ticks now, std::int64_t frame) {
    // Routines started during this pass have run their first step already.
    std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry* e = routines_[i].get();
        // An earlier routine of this same pass may have stopped this one, so dead is checked at
        // its turn.
        if (e->dead || e->last_frame == frame) continue;
        if (!is_due(e->handle.promise().due, now)) continue;
        e->last_frame = frame;
        e->handle.resume();
        end_on_error(*e, sink_);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->dead; }),
                    routines_.end());
}

void Scheduler::call_after(Behaviour& owner, std::string_view operation, Ticks due, Ticks repeat,
                           std::int64_t frame) {
    timed_.push_back(TimedCall{&owner, operation, due, repeat, frame});
}

std::size_t Scheduler::timed_call_count() const {
    std::size_t n = 0;
    for (auto& t : timed_)
        if (!t.dead) ++n;
    return n;
}

void Scheduler::run_timed_calls(Ticks now, std::int64_t frame) {
    std::size_t count = timed_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (timed_[i].dead || timed_[i].made_in_frame == frame || !is_due(timed_[i].due, now)) continue;
        // Copied out first, as the call may grow the list and move its elements.
        Behaviour* owner = timed_[i].owner;
        OperationName op = timed_[i].operation;
        if (timed_[i].repeat > 0) {
            // Counted from the due time, not from now, so lateness does not add up: due at 100
            // with repeat 50 and run at 120, it is next due at 150. A call far behind catches up
            // by one run per pass.
            timed_[i].due += timed_[i].repeat;
        } else {
            timed_[i].dead = true;
        }
        sink_.invoke(*owner, op.view());  // may add calls: index access only
    }
    timed_.erase(std::remove_if(timed_.begin(), timed_.end(), [](auto& t) { return t.dead; }), timed_.end());
}

// Erases at once rather than at the next pass, so neither list keeps a pointer to this behaviour.
void Scheduler::forget(const Behaviour* owner) {
    for (auto& r : routines_)
        if (r->owner == owner) r->dead = true;
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->dead; }),
                    routines_.end());
    for (auto& t : timed_)
        if (t.owner == owner) t.dead = true;
    timed_.erase(std::remove_if(timed_.begin(), timed_.end(), [](auto& t) { return t.dead; }), timed_.end());
}

void Scheduler::clear() {
    routines_.clear();
    timed_.clear();
}

}  // namespace eng
