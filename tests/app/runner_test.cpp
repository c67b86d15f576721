/*
 * Runs short scenario texts against a recording host and checks the frames, finger events, printed
 * lines and totals that come out. The run helper parses a text and gives it to a new
 * ScenarioRunner, which calls the host's step for each frame it spends; the host stores that
 * frame's events and then advances a real world by one fixed step. Checks in a scenario read that
 * same world, so commands and their effects are tested together. The host outlives a single run,
 * so a second run on it continues with the same world and frame list.
 */
#include "automation/runner.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/screen_layer.hpp"
#include "engine/world.hpp"

namespace app {
namespace {

using platform::PointerEvent;
namespace fs = std::filesystem;

// Scene files of the runner tests, written once into a folder of their own.
const std::string& fixture_root() {
    // Initialised on the first call only, so every host shares the files. The process id in the
    // name keeps test processes running side by side out of each other's folder.
    static const std::string root = [] {
        fs::path dir = fs::temp_directory_path() / ("runner_test_" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before a world reads them.
        std::ofstream(dir / "scenes/first.json") << R"({"objects": [
            {"name": "pad", "position": [1, 1, 0]},
            {"name": "far", "position": [-2, -1, 0]},
            {"name": "off", "active": false}]})";
        std::ofstream(dir / "scenes/second.json") << R"({"objects": [{"name": "other"}]})";
        // Valid JSON, but its object has a key the scene loader refuses, which makes this a scene
        // that exists and still cannot be loaded.
        std::ofstream(dir / "scenes/broken.json") << R"({"objects": [{"name": "x", "colour": 1}]})";
        return dir.string();
    }();
    return root;
}

// A host over a bare world on the fixed step that keeps every frame's events.
class RecordingHost final : public ScenarioHost {
public:
    // Scene 0 is loaded directly and not by stepping, so a new host has no recorded frames and the
    // tests can count from zero. The check is an EXPECT because gtest's fatal ASSERT cannot be
    // used in a constructor.
    RecordingHost() {
        std::string error;
        platform_ = platform::make_headless(
            {}, [this](const std::string& l) { log_.write(l); }, error);
        log_.set_echo(false);
        world_ = std::make_unique<eng::World>(*platform_, log_, registry_, fixture_root());
        world_->set_scene_file(0, "first.json");
        world_->set_scene_file(1, "second.json");
        world_->set_scene_file(2, "broken.json");
        EXPECT_TRUE(world_->load_scene_now(0, &error)) << error;
    }
    eng::World& world() override { return *world_; }
    // Refuses before recording, so frames holds only the steps that reached the world. The events
    // are stored first because the new size is the frame's number: the first step runs at
    // fixed_frame_time(1), not 0.
    bool step(const std::vector<PointerEvent>& events) override {
        if (stop_after >= 0 && static_cast<long>(frames.size()) >= stop_after) return false;
        frames.push_back(events);
        world_->frame(eng::fixed_frame_time(static_cast<std::int64_t>(frames.size())), events);
        return true;
    }
    // Writes no file. The name is noted even when the picture is refused, so a test can tell a
    // failed attempt from one never made.
    bool screenshot(const std::string& file, std::string& error) override {
        pictures.push_back(file);
        if (file == "refused.png") {
            error = "could not write refused.png";
            return false;
        }
        return true;
    }

    // One entry for each accepted step, empty where the finger did nothing.
    std::vector<std::vector<PointerEvent>> frames;
    std::vector<std::string> pictures;
    // Number of steps to accept before acting like a closed window; below zero means no limit.
    long stop_after = -1;

private:
    // Destroyed from the bottom up: the world first, then the platform whose callback writes to
    // log_, and log_ last.
    eng::Log log_;
    eng::BehaviourRegistry registry_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<eng::World> world_;
};

// The lines are the output split at line ends, so the last one holds the totals.
struct Outcome {
    RunResult result;
    std::string output;
    std::vector<std::string> lines;
};

// Makes a new runner each time, so the scenario's clock, finger and totals start afresh even when
// the host has been used before.
Outcome run(RecordingHost& host, const std::string& text) {
    std::ostringstream out;
    ScenarioRunner runner(host, out);
    Outcome r;
    r.result = runner.run(parse_scenario(text));
    r.output = out.str();
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
}

// pad at (1, 1) and far at (-2, -1) on the default 1280 x 720 screen, 133.3 pixels a unit.
constexpr float kUnit = 720 / 5.4f;
// In numbers: pad is at pixel (773.3, 226.7) and far at (373.3, 493.3). Screen y grows downwards,
// so the unit is subtracted for pad, above the middle, and added for far, below it.
constexpr float kPadX = 640 + kUnit, kPadY = 360 - kUnit, kFarX = 640 - 2 * kUnit, kFarY = 360 + kUnit;

// Only the frame count is checked here, not whether the line succeeded. Seconds become frames at
// 60 a second, so 0.2 s is 12; a tap takes one frame down and one up; a move without a count takes
// one frame.
TEST(ScenarioRunner, EachCommandAdvancesItsFrames) {
    struct Case {
        std::string scenario;
        std::size_t frames;
    };
    const Case cases[] = {
        {"wait 0.2", 12},
        {"wait 1", 60},
        {"wait 0", 0},
        {"frames 7", 7},
        {"tap pad", 2},
        {"press pad\nrelease", 2},
        {"press pad\nhold 3\nrelease", 5},
        {"press pad\nmoveto far\nrelease", 3},
        {"press pad\nmoveto far 4\nrelease", 6},
        {"press pad\nmoveby 1 0 3\nrelease", 5},
        {"scene 1", 1},
        {"expect scene == 0\nexpect pad.x == 1", 0},
        {"screenshot a.png", 0},
        {"until time >= 0.5 2", 30},
        {"until scene == 0", 0},  // holds at once
        // Lines that cannot act still spend their frames, so later times stay as written.
        {"tap nobody", 2},
        {"tap off", 2},
        {"press nobody", 1},
        {"release", 1},
        {"moveby 1 1 5", 5},
        {"hold 4", 4},
        {"scene 9", 1},
        {"closead", 2},  // nothing covers the game
        {"jump 3", 0},
    };
    for (const Case& c : cases) {
        // A new host for every case, since the count is taken from its whole list.
        RecordingHost host;
        run(host, c.scenario);
        EXPECT_EQ(host.frames.size(), c.frames) << c.scenario;
    }
}

// A full-screen layer that covers the game until its close control is tapped,
// and says so in the log.
class CoveringLayer final : public eng::ScreenLayer {
public:
    // Registers with the world here and leaves it in the destructor, so a layer must be declared
    // after its host in order to be destroyed before it.
    explicit CoveringLayer(eng::World& world) : world_(world) { world_.add_screen_layer(*this); }
    ~CoveringLayer() override { world_.remove_screen_layer(*this); }
    bool covers() const override { return up; }
    // Closes only when the finger is lifted within 0.1 units of (2, 0); a press alone changes
    // nothing. The lift that closes it already returns false, because up is cleared before the
    // return.
    bool touch(const PointerEvent& e, eng::Vec2 w) override {
        if (up && e.kind == PointerEvent::Kind::Up && std::abs(w.x - 2) < 0.1f && std::abs(w.y) < 0.1f) {
            up = false;
            world_.log().write("closed");
        }
        return up;
    }
    void draw(eng::ScreenPainter&) override {}
    // Must name the same point that touch accepts, as this is where closead taps.
    std::optional<eng::Vec2> close_point() const override {
        if (has_close) return eng::Vec2{2, 0};
        return std::nullopt;
    }
    // Without has_close the layer still covers but offers no point to tap.
    bool up = true, has_close = true;

private:
    eng::World& world_;
};

// The first closead spends two frames and the lift in the second writes the log line, so newlog
// sees it. The second closead finds nothing covering and fails, but still spends its two frames,
// which makes four.
TEST(ScenarioRunner, CloseadTapsTheCloseControlOfWhatCoversTheGame) {
    RecordingHost host;
    CoveringLayer layer(host.world());
    Outcome o = run(host,
                    "expect covered == true\nclosead\nexpect covered == false\nexpect newlog == \"closed\"\n"
                    "closead");
    EXPECT_EQ(o.result.passed, 3) << o.output;
    ASSERT_EQ(host.frames.size(), 4u) << "a tap each: down, then up";
    ASSERT_EQ(host.frames[1].size(), 1u);
    EXPECT_EQ(host.frames[1][0].kind, PointerEvent::Kind::Up);
    EXPECT_NEAR(host.frames[1][0].x, 640 + 2 * kUnit, 0.5f);
    EXPECT_EQ(o.lines.back(), "3 passed, 1 failed");
    // The line before the totals is the last command's.
    EXPECT_EQ(o.lines[o.lines.size() - 2], "FAIL closead: no ad covers the game");

    RecordingHost counting;
    CoveringLayer rewarded(counting.world());
    rewarded.has_close = false;  // still counting down
    o = run(counting, "closead\nexpect covered == true");
    EXPECT_EQ(
        o.lines[0],
        "FAIL closead: what covers the game has no close control yet (a rewarded ad counts down first)");
}

TEST(ScenarioRunner, NewlogIsWhatTheLastFrameWrote) {
    RecordingHost host;
    Outcome o = run(host, "frames 1\nexpect newlog == \"\"");
    EXPECT_EQ(o.result.failed, 0) << o.output;
    host.world().log().write("before the frame");  // between frames: not the last frame's
    // This run advances no frame, so its newlog must be empty although the log has just gained a
    // line.
    o = run(host, "expect newlog == \"\"");
    EXPECT_EQ(o.result.failed, 0) << o.output;
}

// The frames add up as 12 for the wait, 2 for the tap and 1 for the scene, 15 or 0.25 s, and then
// 3 more make 18 or 0.3 s. Loading a scene does not set the clock back.
TEST(ScenarioRunner, TimeCountsEveryAdvancedFrame) {
    RecordingHost host;
    Outcome r = run(host,
                    "wait 0.2\nexpect time == 0.2\ntap pad\nscene 1\nexpect time == 0.25\nframes 3\n"
                    "expect time == 0.3\n");
    EXPECT_EQ(r.result.failed, 0) << r.output;
    EXPECT_EQ(r.result.passed, 3);
}

TEST(ScenarioRunner, TimeStartsWithTheScenario) {
    RecordingHost host;
    // Puts the world's clock at 0.5 s before the run; the scenario's time has to start at 0 all
    // the same.
    for (int i = 0; i < 30; ++i) host.step({});
    Outcome r = run(host, "expect time == 0\nwait 0.1\nexpect time == 0.1\n");
    EXPECT_EQ(r.result.failed, 0) << r.output;
}

// Down and up must come in separate frames, with the same finger and at the same place.
TEST(ScenarioRunner, ATapIsFingerDownThenUpOnTheObject) {
    RecordingHost host;
    run(host, "tap pad");
    ASSERT_EQ(host.frames.size(), 2u);
    ASSERT_EQ(host.frames[0].size(), 1u);
    ASSERT_EQ(host.frames[1].size(), 1u);
    const PointerEvent& down = host.frames[0][0];
    const PointerEvent& up = host.frames[1][0];
    EXPECT_EQ(down.kind, PointerEvent::Kind::Down);
    EXPECT_EQ(up.kind, PointerEvent::Kind::Up);
    EXPECT_EQ(down.finger, up.finger);
    EXPECT_NEAR(down.x, kPadX, 0.01);
    EXPECT_NEAR(down.y, kPadY, 0.01);
    EXPECT_NEAR(up.x, kPadX, 0.01);
    EXPECT_NEAR(up.y, kPadY, 0.01);
}

// Frame 0 presses, 1 to 4 move, 5 and 6 hold, 7 and 8 move again and 9 releases. The first move
// covers 400 pixels left and 266.7 down, so each step is 100 by 66.7. The second is relative to
// where the finger then is and ends at (473.3, 693.3).
TEST(ScenarioRunner, AMoveGoesInEqualStepsAndArrivesOnItsLastFrame) {
    RecordingHost host;
    run(host, "press pad\nmoveto far 4\nhold 2\nmoveby 0.75 -1.5 2\nrelease");
    ASSERT_EQ(host.frames.size(), 10u);
    EXPECT_EQ(host.frames[0][0].kind, PointerEvent::Kind::Down);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(host.frames[i].size(), 1u);
        const PointerEvent& e = host.frames[i][0];
        EXPECT_EQ(e.kind, PointerEvent::Kind::Move);
        EXPECT_NEAR(e.x, kPadX + (kFarX - kPadX) * i / 4, 0.01) << "step " << i;
        EXPECT_NEAR(e.y, kPadY + (kFarY - kPadY) * i / 4, 0.01) << "step " << i;
    }
    EXPECT_TRUE(host.frames[5].empty());  // held: no events, the world keeps the finger
    EXPECT_TRUE(host.frames[6].empty());
    EXPECT_NEAR(host.frames[7][0].x, kFarX + 0.375f * kUnit, 0.01);
    EXPECT_NEAR(host.frames[8][0].x, kFarX + 0.75f * kUnit, 0.01);
    EXPECT_NEAR(host.frames[8][0].y, kFarY + 1.5f * kUnit, 0.01);  // world y up is screen y down
    const PointerEvent& up = host.frames[9][0];
    // Release takes no position of its own: it lifts where the last move ended.
    EXPECT_EQ(up.kind, PointerEvent::Kind::Up);
    EXPECT_NEAR(up.x, host.frames[8][0].x, 0.001);
    EXPECT_NEAR(up.y, host.frames[8][0].y, 0.001);
}

// The switch must be complete within the one frame that the command spends, or the checks below
// would still find pad.
TEST(ScenarioRunner, TheLineAfterASceneLoadSeesTheNewScene) {
    RecordingHost host;
    Outcome r =
        run(host, "scene 1\nexpect scene == 1\nexpect other.exists == true\nexpect pad.exists == false\n");
    EXPECT_EQ(r.result.passed, 3) << r.output;
    EXPECT_EQ(r.result.failed, 0);
}

// Two kinds of failure differ in what they leave behind: an index with no scene leaves the current
// one running, while a file that is refused leaves no scene, index -1.
TEST(ScenarioRunner, ASceneThatCannotLoadIsAFailedLine) {
    RecordingHost host;
    Outcome r =
        run(host, "scene 9\nexpect scene == 0\nscene 2\nexpect scene == -1\nexpect refusedBack.x == 0\n");
    ASSERT_EQ(r.lines.size(), 6u) << r.output;
    EXPECT_EQ(r.lines[0], "FAIL scene 9: there is no scene 9");
    EXPECT_EQ(r.lines[1], "ok expect scene == 0") << "a scene index without content keeps the current scene";
    // Finding the text at position 0 makes this a test of how the line begins; what follows is the
    // loader's own detail.
    EXPECT_EQ(r.lines[2].rfind("FAIL scene 2: scene 2 was not loaded: broken.json: object \"x\"", 0), 0u)
        << r.lines[2];
    // Refused content is not a scene to stay in: the refused-scene screen shows instead.
    EXPECT_EQ(r.lines[3], "ok expect scene == -1");
    EXPECT_EQ(r.lines[4], "ok expect refusedBack.x == 0");
}

// The first wait holds after 6 frames. The second never does, as pad.x stays 1, and gives up after
// 30, so the time is 0.6. A query without an answer is retried in the same way up to its limit, 6
// more frames, which gives 42 in all.
TEST(ScenarioRunner, UntilWaitsFrameByFrameOrFailsAtItsLimit) {
    RecordingHost host;
    Outcome r = run(host,
                    "until time >= 0.1 1\nexpect time == 0.1\nuntil pad.x > 5 0.5\nexpect time == 0.6\n"
                    "until nobody.x == 1 0.1\n");
    ASSERT_EQ(r.lines.size(), 6u) << r.output;
    EXPECT_EQ(r.lines[0], "ok until time >= 0.1 1");
    EXPECT_EQ(r.lines[1], "ok expect time == 0.1");
    EXPECT_EQ(r.lines[2], "FAIL until pad.x > 5 0.5: pad.x: got 1");
    EXPECT_EQ(r.lines[3], "ok expect time == 0.6");
    EXPECT_EQ(r.lines[4], "FAIL until nobody.x == 1 0.1: nobody.x: no object \"nobody\"");
    EXPECT_EQ(host.frames.size(), 42u);
}

// One line of each kind of failure, with a good check at both ends to show that the run reached
// its end. The first press succeeds and prints nothing, so eleven lines give ten results and the
// totals.
TEST(ScenarioRunner, FailuresArePrintedAndTheRunGoesOn) {
    RecordingHost host;
    Outcome r = run(host,
                    "expect pad.x == 1\n"
                    "fly away\n"
                    "expect pad.weight == 1\n"
                    "expect nobody.x == 1\n"
                    "expect pad.y == 3\n"
                    "expect pad.y == \"one\"\n"
                    "release\n"
                    "press pad\n"
                    "press far\n"
                    "screenshot refused.png\n"
                    "expect pad.exists == true\n");
    const std::vector<std::string> want = {
        "ok expect pad.x == 1",
        "FAIL fly away: unknown command \"fly\"",
        "FAIL expect pad.weight == 1: expect: unknown property \"weight\" in \"pad.weight\"",
        "FAIL expect nobody.x == 1: nobody.x: no object \"nobody\"",
        "FAIL expect pad.y == 3: pad.y: got 1",
        "FAIL expect pad.y == \"one\": pad.y: got 1",
        "FAIL release: no finger is down (press first)",
        "FAIL press far: a finger is already down (release it first)",
        "FAIL screenshot refused.png: could not write refused.png",
        "ok expect pad.exists == true",
        "2 passed, 8 failed",
    };
    EXPECT_EQ(r.lines, want);
    // The exit status is 1 for failure, not the number of failures.
    EXPECT_EQ(r.result.exit_code(), 1);
    EXPECT_EQ(host.pictures, std::vector<std::string>{"refused.png"});
}

// Each text goes through the runner and then through run_scenario on the same host, which is fine
// as these checks do not depend on time. The two differ only where nothing passed and nothing
// failed: the runner gives 0, run_scenario adds a failed line and gives 1.
TEST(ScenarioRunner, TheClosingLineAndExitStatus) {
    struct Case {
        std::string scenario;
        std::string closing;
        int exit_code;
    };
    const Case cases[] = {
        {"", "0 passed, 0 failed", 0},
        {"# only a comment\n\n", "0 passed, 0 failed", 0},
        {"wait 0.1\n", "0 passed, 0 failed", 0},
        {"expect scene == 0\nexpect pad.active == true\n", "2 passed, 0 failed", 0},
        {"expect scene == 0\nexpect scene == 1\n", "1 passed, 1 failed", 1},
        {"nonsense\n", "0 passed, 1 failed", 1},
        {"tap nobody\n", "0 passed, 1 failed", 1},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        Outcome r = run(host, c.scenario);
        ASSERT_FALSE(r.lines.empty()) << c.scenario;
        EXPECT_EQ(r.lines.back(), c.closing) << c.scenario;
        EXPECT_EQ(r.result.exit_code(), c.exit_code) << c.scenario;
        // A scenario file that checks nothing is no pass: a line says so, and the run fails.
        const bool checks_nothing = c.closing == "0 passed, 0 failed";
        std::ostringstream out;
        EXPECT_EQ(run_scenario(host, parse_scenario(c.scenario), out), checks_nothing ? 1 : c.exit_code)
            << c.scenario;
        EXPECT_EQ(out.str().find("FAIL the scenario checks nothing: it has no expect, until or screenshot "
                                 "line\n0 passed, 1 failed\n") != std::string::npos,
                  checks_nothing)
            << out.str();
    }
}

// The wait needs 60 frames and the sixth is refused. That line fails, the check after it is not
// run, and the totals are still printed, so there are three lines.
TEST(ScenarioRunner, AClosedWindowStopsTheRunAsAFailure) {
    RecordingHost host;
    host.stop_after = 5;
    Outcome r = run(host, "expect scene == 0\nwait 1\nexpect scene == 0\n");
    ASSERT_EQ(r.lines.size(), 3u) << r.output;
    EXPECT_EQ(r.lines[1], "FAIL wait 1: stopped here: the window was closed");
    EXPECT_EQ(r.lines[2], "1 passed, 1 failed");
    EXPECT_TRUE(r.result.stopped);
    EXPECT_EQ(r.result.exit_code(), 1);
}

}  // namespace
}  // namespace app
