/*
 * Plays parsed scenario lines against a host in order, printing checks and failures as they
 * happen. Lines are dispatched by command kind; game time and finger events reach the host through
 * one_frame, which also notes where the log stood, so checks can ask about the last frame. A
 * failed line does not end the run, and a well-formed command that cannot act still spends the
 * frames it would have taken, so later lines keep their written times. A closed window does end
 * the run.
 */
#include "automation/runner.hpp"

#include <ostream>

#include "engine/world.hpp"

namespace app {

using platform::PointerEvent;

ScenarioRunner::ScenarioRunner(ScenarioHost& host, std::ostream& out) : host_(host), out_(out) {}

// The result, time origin and log mark start afresh with each call, but frames_ and the finger
// carry over: a finger pressed in one run is still down in the next.
RunResult ScenarioRunner::run(const Scenario& scenario) {
    result_ = {};
    time_origin_ = host_.world().now();
    log_mark_ = host_.world().log().written();
    for (const ScenarioLine& line : scenario.lines) {
        if (!line.command) {
            // A malformed line is reported in its place and costs no game time; the lines after it
            // still run.
            fail(line, line.error);
            continue;
        }
        run_line(line);
        // one_frame sets stopped when the host refuses a step. The commands then just return, and
        // the line they were on is failed here.
        if (result_.stopped) {
            fail(line, "stopped here: the window was closed");
            break;
        }
    }
    // A scenario that neither checks nor pictures anything (empty, comments
    // only, or moves alone) would pass whatever the game did.
    bool checks = false;
    for (const ScenarioLine& line : scenario.lines)
        checks = checks || (line.command && (line.command->kind == CommandKind::Expect ||
                                             line.command->kind == CommandKind::Until ||
                                             line.command->kind == CommandKind::Screenshot));
    // Skipped when something has already failed, since the exit status is nonzero anyway.
    if (require_checks_ && !checks && result_.failed == 0) {
        ++result_.failed;
        out_ << "FAIL the scenario checks nothing: it has no expect, until or screenshot line\n";
    }
    out_ << result_.passed << " passed, " << result_.failed << " failed" << std::endl;
    return result_;
}

void ScenarioRunner::run_line(const ScenarioLine& line) {
    const Command& c = *line.command;
    eng::World& world = host_.world();
    std::string error;
    eng::Vec2 point;
    switch (c.kind) {
        case CommandKind::Scene: {
            if (!world.has_scene(c.scene)) {
                fail(line, "there is no scene " + std::to_string(c.scene));
                advance(1);  // the frame is spent all the same, so later times stay as written
                return;
            }
            // The load count is compared as well as the index: reloading the current scene leaves
            // the index unchanged, so the index alone could not show that a load took place.
            auto loads = world.scene_loads();
            auto logged = world.log().snapshot().size();  // the ad networks write from their thread
            world.load_scene(c.scene);
            if (!advance(1)) return;
            if (world.scene_loads() == loads || world.scene_index() != c.scene) {
                std::string why;
                const auto lines = world.log().snapshot();
                // Lines logged since the request are joined with "; " to serve as the reason.
                for (auto i = logged; i < lines.size(); ++i) why += (why.empty() ? "" : "; ") + lines[i];
                fail(line, "scene " + std::to_string(c.scene) + " was not loaded" +
                               (why.empty() ? "" : ": " + why));
            }
            return;
        }
        case CommandKind::Wait:
        case CommandKind::Frames:
            advance(c.frames);
            return;
        case CommandKind::Hold:
            if (!finger_down_) fail(line, "no finger is down (press first)");
            advance(c.frames);
            return;
        case CommandKind::Tap:
            if (finger_down_) {
                fail(line, "a finger is already down (release it first)");
                advance(2);
            } else if (!screen_point(c.name, point, error)) {
                fail(line, error);
                advance(2);
            } else {
                // Down and up go in separate frames, which is why the failing branches above spend
                // two. finger_down_ stays false because the tap is over when the line ends.
                finger_ = point;
                if (!one_frame({{PointerEvent::Kind::Down, kFinger, point.x, point.y}})) return;
                one_frame({{PointerEvent::Kind::Up, kFinger, point.x, point.y}});
            }
            return;
        case CommandKind::Press:
            if (finger_down_) {
                fail(line, "a finger is already down (release it first)");
                advance(1);
            } else if (!screen_point(c.name, point, error)) {
                fail(line, error);
                advance(1);
            } else {
                finger_down_ = true;
                finger_ = point;
                one_frame({{PointerEvent::Kind::Down, kFinger, point.x, point.y}});
            }
            return;
        case CommandKind::MoveTo:
            if (!finger_down_) {
                fail(line, "no finger is down (press first)");
                advance(c.frames);
            } else if (!screen_point(c.name, point, error)) {
                fail(line, error);
                advance(c.frames);
            } else {
                // The target was worked out once, before the first step; an object that moves
                // meanwhile is not followed.
                advance_moving(c.frames, point);
            }
            return;
        case CommandKind::MoveBy:
            if (!finger_down_) {
                fail(line, "no finger is down (press first)");
                advance(c.frames);
            } else {
                // With 50 pixels per unit and the finger at (100, 200), "moveby 2 1" aims at (200,
                // 150).
                float k = world.camera().pixels_per_unit();  // world units to pixels, y down on screen
                advance_moving(c.frames, {finger_.x + c.dx * k, finger_.y - c.dy * k});
            }
            return;
        case CommandKind::Release:
            if (!finger_down_) {
                fail(line, "no finger is down (press first)");
                advance(1);
            } else {
                finger_down_ = false;
                // The up event repeats the last finger position, so the release happens where the
                // press or the last move ended.
                one_frame({{PointerEvent::Kind::Up, kFinger, finger_.x, finger_.y}});
            }
            return;
        case CommandKind::CloseAd:
            close_ad(line);
            return;
        case CommandKind::Until:
            check(line, true);
            return;
        case CommandKind::Expect:
            check(line, false);
            return;
        case CommandKind::Screenshot:
            if (!host_.screenshot(c.name, error)) fail(line, error);
            return;
    }
}

// Tests once before any frame passes, then, when waiting, again after each further frame up to the
// limit. A limit of 60 frames allows 61 tests, and a limit of 0 acts like expect.
void ScenarioRunner::check(const ScenarioLine& line, bool waiting) {
    const Check& ck = line.command->check;
    std::optional<QueryValue> got;
    std::string error;
    auto test = [&] {
        error.clear();
        // log_mark_ is read again at each test, so during a wait newlog covers the frame just
        // stepped.
        got = evaluate_query(host_.world(), ck.query, error, time_origin_, log_mark_);
        return got && holds(*got, ck.op, ck.value);
    };
    if (test()) return pass(line);
    if (waiting) {
        // An object may not exist yet: an error is one more reason to keep waiting.
        for (long i = 0; i < line.command->frames; ++i) {
            if (!advance(1)) return;
            if (test()) return pass(line);
        }
    }
    // Reports the last test: the value if the query had an answer, otherwise why it had none.
    fail(line, ck.query + ": " + (got ? "got " + format_value(*got) : error));
}

// find_any serves just to word the error, telling an inactive object from a missing one. out is
// written on success alone.
bool ScenarioRunner::screen_point(const std::string& name, eng::Vec2& out, std::string& error) {
    eng::World& world = host_.world();
    eng::SceneObject* o = world.find(name);
    if (!o) {
        error = world.find_any(name) ? "object \"" + name + "\" is not active" : "no object \"" + name + "\"";
        return false;
    }
    eng::Vec3 p = o->world_position();
    out = world.camera().world_to_screen({p.x, p.y});
    return true;
}

void ScenarioRunner::close_ad(const ScenarioLine& line) {
    eng::World& world = host_.world();
    if (finger_down_) {
        fail(line, "a finger is already down (release it first)");
        advance(2);
        return;
    }
    if (!world.covered()) {
        fail(line, "no ad covers the game");
        advance(2);
        return;
    }
    // Layers are tried from the back of the list. A covering layer without a close point is passed
    // over, and the search goes on beneath it.
    std::optional<eng::Vec2> close;
    const auto& layers = world.screen_layers();
    for (auto it = layers.rbegin(); it != layers.rend() && !close; ++it)
        if ((*it)->covers()) close = (*it)->close_point();
    if (!close) {
        fail(line, "what covers the game has no close control yet (a rewarded ad counts down first)");
        advance(2);
        return;
    }
    eng::Vec2 s = world.camera().world_to_screen(*close);
    finger_ = s;
    if (!one_frame({{PointerEvent::Kind::Down, kFinger, s.x, s.y}})) return;
    one_frame({{PointerEvent::Kind::Up, kFinger, s.x, s.y}});
}

// The mark must be taken before the step; taken after it, newlog would miss the lines logged
// during the frame. A frame the host refuses is not counted.
bool ScenarioRunner::one_frame(std::vector<PointerEvent> events) {
    log_mark_ = host_.world().log().written();
    if (!host_.step(events)) {
        result_.stopped = true;
        return false;
    }
    ++frames_;
    return true;
}

bool ScenarioRunner::advance(long n) {
    for (long i = 0; i < n; ++i)
        if (!one_frame({})) return false;
    return true;
}

// Steps are measured from the starting point, so rounding does not build up, and the last one uses
// the target itself. From x 0 to 30 in 3 frames the finger is at 10, 20 and 30. finger_ is updated
// along the way because a later release or move starts from it.
bool ScenarioRunner::advance_moving(long n, eng::Vec2 to) {
    eng::Vec2 from = finger_;
    for (long i = 1; i <= n; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(n);
        finger_ = i == n ? to : eng::Vec2{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
        if (!one_frame({{PointerEvent::Kind::Move, kFinger, finger_.x, finger_.y}})) return false;
    }
    return true;
}

void ScenarioRunner::pass(const ScenarioLine& line) {
    ++result_.passed;
    out_ << "ok " << escape_controls(line.text) << "\n";
}

// The text and message are escaped because both can hold raw bytes from the scenario; a control
// byte must not break the one-line report.
void ScenarioRunner::fail(const ScenarioLine& line, const std::string& message) {
    ++result_.failed;
    out_ << "FAIL " << escape_controls(line.text) << ": " << escape_controls(message) << "\n";
}

int run_scenario(ScenarioHost& host, const Scenario& scenario, std::ostream& out) {
    ScenarioRunner runner(host, out);
    // Set before run, which reads the flag after the last line.
    runner.require_checks();
    return runner.run(scenario).exit_code();
}

}  // namespace app
