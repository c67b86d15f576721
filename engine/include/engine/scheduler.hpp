// Step routines and Timed calls: what waits for its time and then runs. The
// world owns one and calls it at its place in the frame; the scheduler calls
// operations back through its sink.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/operation_name.hpp"
#include "engine/routine.hpp"
#include "engine/time.hpp"

namespace eng {

class Behaviour;
struct MissingObject;

class ScheduleSink {
public:
    virtual ~ScheduleSink() = default;
    // Calls an operation by name (a Timed call falling due).
    virtual bool invoke(Behaviour& owner, std::string_view operation) = 0;
    // A step of a routine looked up a name that is not there.
    virtual void report_missing(const MissingObject& missing, const Behaviour& owner,
                                std::string_view what) = 0;
};

class Scheduler {
public:
    explicit Scheduler(ScheduleSink& sink);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // --- step routines: the first step runs inside start
    void start_routine(Behaviour& owner, std::string_view name, Routine routine, Ticks now,
                       std::int64_t frame);
    // Ends every instance started under that name on that owner.
    void stop_routine(const Behaviour& owner, std::string_view name);
    std::size_t routine_count(const Behaviour& owner, std::string_view name) const;
    std::size_t routine_count() const;
    // Resumes the routines due now (each at most once a frame).
    void run_routines(Ticks now, std::int64_t frame);

    // --- Timed calls: once at due, or then every repeat ticks (0: once)
    void call_after(Behaviour& owner, std::string_view operation, Ticks due, Ticks repeat,
                    std::int64_t frame);
    std::size_t timed_call_count() const;
    // Calls those due now; a call made in this frame waits for the next.
    void run_timed_calls(Ticks now, std::int64_t frame);

    // Drops everything of a behaviour that goes away.
    void forget(const Behaviour* owner);
    void clear();

private:
    struct RoutineEntry;
    struct TimedCall;
    ScheduleSink& sink_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<TimedCall> timed_;
};

}  // namespace eng
