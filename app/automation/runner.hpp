// Runs a scenario over a host: one finger, exact frame accounting, and a
// printed line for every check and every failure:
//   ok LINE
//   FAIL LINE: QUERY: got VALUE      (a check that did not hold)
//   FAIL LINE: MESSAGE               (a malformed line, a missing object, ...)
// then "N passed, N failed".
#pragma once

#include <cstdint>
#include <iosfwd>

#include "automation/host.hpp"
#include "automation/scenario.hpp"
#include "engine/math.hpp"
#include "engine/time.hpp"

namespace app {

struct RunResult {
    int passed = 0, failed = 0;
    bool stopped = false;  // the window was closed before the end
    int exit_code() const { return failed == 0 && !stopped ? 0 : 1; }
};

class ScenarioRunner {
public:
    ScenarioRunner(ScenarioHost& host, std::ostream& out);
    RunResult run(const Scenario& scenario);
    // A scenario file must check something (an expect, until or screenshot
    // line): one that checks nothing fails. Code that drives the game with
    // scenario lines and checks for itself leaves this off.
    void require_checks() { require_checks_ = true; }
    // Frames advanced since the runner was made.
    std::int64_t frames() const { return frames_; }

private:
    void run_line(const ScenarioLine& line);
    // Advances n frames; the finger (if down) moves from its place to `to`
    // in equal steps when moving. False when the host stopped.
    bool advance(long n);
    bool advance_moving(long n, eng::Vec2 to);
    bool one_frame(std::vector<platform::PointerEvent> events);
    // Taps the close control of what covers the game (the topmost that has one).
    void close_ad(const ScenarioLine& line);
    // The screen point of an active object, or false with error.
    bool screen_point(const std::string& name, eng::Vec2& out, std::string& error);
    void check(const ScenarioLine& line, bool waiting);
    void pass(const ScenarioLine& line);
    void fail(const ScenarioLine& line, const std::string& message);

    ScenarioHost& host_;
    std::ostream& out_;
    RunResult result_;
    bool require_checks_ = false;
    std::int64_t frames_ = 0;
    eng::Ticks time_origin_ = 0;
    std::uint64_t log_mark_ = 0;                // log lines written before the last frame
    static constexpr std::int64_t kFinger = 0;  // the scenario's finger acts like the mouse
    bool finger_down_ = false;
    eng::Vec2 finger_;
};

// Parses, runs and prints; the exit status of `garage --scenario`.
int run_scenario(ScenarioHost& host, const Scenario& scenario, std::ostream& out);

}  // namespace app
