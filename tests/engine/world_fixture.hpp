// A world on the headless platform with a few behaviours of the tests' own,
// stepped on the fixed 1/60 s step.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/world.hpp"
#include "platform/platform.hpp"

namespace eng::testing {

// Records what was called on it, in order.
class Recorder : public Behaviour {
public:
    // Most entries have the form name@frame, with the frame count at the moment of the call, so
    // one comparison checks both the order and the exact frame.
    std::vector<std::string> calls;
    std::string_view type_name() const override { return "Recorder"; }
    // The table is built on the first call and shared by all Recorders. Its keys are the names
    // that tests and scene files use; plain methods and routines stand side by side in it.
    const OperationTable& operations() const override {
        static const OperationTable table = {
            op("ping", &Recorder::ping),
            op("pong", &Recorder::pong),
            op("steps", &Recorder::steps),
            op("zeroWait", &Recorder::zero_wait),
            op("lookMissing", &Recorder::look_missing),
            op("routineMissing", &Recorder::routine_missing),
            op("pressed", &Recorder::pressed),
        };
        return table;
    }
    void start() override { calls.push_back("start@" + std::to_string(world().frame_count())); }
    void ping() { calls.push_back("ping@" + std::to_string(world().frame_count())); }
    void pong() { calls.push_back("pong@" + std::to_string(world().frame_count())); }
    void pressed() { calls.push_back("pressed"); }
    void look_missing() {
        calls.push_back("before");
        // No test scene has an object of this name, so "after" is logged only if the failed lookup
        // lets the method go on.
        world().require("nobody");
        calls.push_back("after");
    }
    // On the 1/60 s step the waits are 12 and 30 frames: started at frame 3, it logs at 3, 15 and
    // 45.
    Routine steps() {
        calls.push_back("step1@" + std::to_string(world().frame_count()));
        co_await wait(0.2);
        calls.push_back("step2@" + std::to_string(world().frame_count()));
        co_await wait(0.5);
        calls.push_back("step3@" + std::to_string(world().frame_count()));
    }
    Routine zero_wait() {
        calls.push_back("z1@" + std::to_string(world().frame_count()));
        co_await wait(0);
        calls.push_back("z2@" + std::to_string(world().frame_count()));
    }
    Routine routine_missing() {
        calls.push_back("r1");
        // The wait puts the failing lookup into a resumed part of the routine, away from the call
        // that started it.
        co_await wait(0.1);
        world().require("nobody");
        calls.push_back("r2");
    }
};

// A touch behaviour that logs press, held and release.
class TouchLog : public Behaviour {
public:
    std::vector<std::string> events;
    std::string_view type_name() const override { return "TouchLog"; }
    bool handles_touch() const override { return true; }
    void touch_down(const Touch& t) override { events.push_back("down" + std::to_string(t.finger)); }
    void touch_held(const Touch& t) override { events.push_back("held" + std::to_string(t.finger)); }
    void touch_up(const Touch& t) override { events.push_back("up" + std::to_string(t.finger)); }
};

class WorldTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so tests may use the platform and the
    // world unchecked. TearDown still runs.
    void SetUp() override {
        platform::Config config;
        config.asset_root = GARAGE_ASSET_DIR;
        std::string error;
        platform_ = platform::make_headless(
            config, [this](const std::string& l) { log.write(l); }, error);
        ASSERT_TRUE(platform_) << error;
        log.set_echo(false);
        registry.add<Recorder>("Recorder");
        registry.add<TouchLog>("TouchLog");
        world = std::make_unique<World>(*platform_, log, registry, GARAGE_ASSET_DIR);
        // The process id keeps test processes running side by side apart, and the test name
        // separates the tests within one process.
        dir = std::filesystem::temp_directory_path() /
              ("garage-world-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Writes a scene file and loads it as the given index; returns the error or "".
    std::string load(const std::string& json, int index = 0) {
        // The counter gives each load a file of its own, scene0.json, then scene1.json, whatever
        // the scene index is.
        std::string path = (dir / ("scene" + std::to_string(file_count_++) + ".json")).string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the world reads it.
        std::ofstream(path) << json;
        std::string error;
        world->load_scene_file(path, index, &error);
        return error;
    }
    void frame(const std::vector<platform::PointerEvent>& events = {}) {
        // The count goes up first, so the first frame is number 1. The audio then moves on by the
        // same 1/60 s.
        world->frame(fixed_frame_time(++frames_), events);
        platform_->audio().advance(1.0 / 60);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    Vec2 screen(Vec2 w) const { return world->camera().world_to_screen(w); }
    // Takes a point in world units and converts it with the camera as it is now, so build the
    // event just before the frame that uses it.
    platform::PointerEvent finger(platform::PointerEvent::Kind kind, Vec2 world_point,
                                  std::int64_t id = 0) const {
        Vec2 s = screen(world_point);
        return {kind, id, s.x, s.y};
    }

    // Order matters: members are destroyed in reverse, so the world goes first, then the platform,
    // and the registry and the log that they were given go last.
    Log log;
    BehaviourRegistry registry;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<World> world;
    std::filesystem::path dir;

private:
    int frames_ = 0;
    int file_count_ = 0;
};

}  // namespace eng::testing
