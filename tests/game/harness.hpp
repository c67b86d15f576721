// Runs the real game headless on the fixed 1/60 s step, with taps delivered
// as finger events at an object's place on the screen.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "game/ads/grown_up_gate.hpp"
#include "game/game.hpp"
#include "platform/platform.hpp"
#include "tests/common/headless_game.hpp"

namespace game::testing {

// A parameterised test's name from its words: letters and digits, '_' for the rest.
inline std::string test_name(const std::string& what) {
    std::string name;
    for (char ch : what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

class Harness : public game_tests::HeadlessGame {
public:
    // offscreen: with a GL context, so that the game can also be drawn (draw()).
    explicit Harness(int scene, bool offscreen = false) : Harness(Blank{offscreen}) {
        std::string error;
        loaded = world->load_scene_now(scene, &error);
        EXPECT_TRUE(loaded) << error;
    }
    // before_load sets the world up further first (another ad network).
    Harness(int scene, const std::function<void(eng::World&)>& before_load) : Harness(Blank{}) {
        before_load(*world);
        std::string error;
        loaded = world->load_scene_now(scene, &error);
        EXPECT_TRUE(loaded) << error;
    }
    // A scene file of the tests' own (tests/game/fixtures/NAME), played as scene 0
    // or as the scene index whose objects it stands in for.
    explicit Harness(const std::string& fixture, int index = 0) : Harness(Blank{false}) {
        std::string error;
        loaded = world->load_scene_file(std::string(GARAGE_FIXTURE_DIR) + "/" + fixture, index, &error);
        EXPECT_TRUE(loaded) << error;
    }
    void reload_fixture(const std::string& fixture) {
        std::string error;
        EXPECT_TRUE(world->load_scene_file(std::string(GARAGE_FIXTURE_DIR) + "/" + fixture, 0, &error))
            << error;
    }

private:
    struct Blank {
        bool offscreen;
    };
    explicit Harness(Blank blank) : HeadlessGame(config_for(blank)) {}
    static platform::Config config_for(Blank blank) {
        platform::Config config;
        config.offscreen_render = blank.offscreen;
        return config;
    }

public:
    // One frame with these finger events. A frame in which a full-screen ad
    // covers the game passes no game time, as in the game.
    void frame(const std::vector<platform::PointerEvent>& events = {}) {
        if (!world->frame(eng::fixed_frame_time(frame_ + 1), events)) return;
        ++frame_;
        platform->audio().advance(1.0 / 60);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Advances whole frames: round(seconds x 60).
    void wait(double seconds) { frames(static_cast<int>(std::llround(seconds * 60))); }
    double time() const { return eng::to_seconds(eng::fixed_frame_time(frame_)); }

    eng::Vec2 screen_of(const std::string& name) {
        eng::SceneObject* o = world->find_any(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) return {};
        eng::Vec3 p = o->world_position();
        return world->camera().world_to_screen({p.x, p.y});
    }
    // Finger down on the object in one frame, up in the next.
    void tap(const std::string& name) { tap_screen(screen_of(name)); }
    // The same at a world point.
    void tap_at(eng::Vec2 world_point) { tap_screen(world->camera().world_to_screen(world_point)); }
    void tap_screen(eng::Vec2 s) {
        frame({{platform::PointerEvent::Kind::Down, 0, s.x, s.y}});
        frame({{platform::PointerEvent::Kind::Up, 0, s.x, s.y}});
    }

    // Answers the grown-ups' question as a grown-up does: reads the number
    // words and presses their keys. False when no question was up.
    bool answer_gate() {
        ads::GrownUpGate* gate = ads::grown_up_gate(*world);
        if (!gate || !gate->shown()) return false;
        for (int digit : gate_digits(gate->prompt())) {
            eng::Rect k = gate->key_rect(digit);
            tap_at({(k.min_x + k.max_x) / 2, (k.min_y + k.max_y) / 2});
        }
        return true;
    }
    // "Press seven, two, nine" read as 7, 2, 9.
    static std::vector<int> gate_digits(const std::string& prompt) {
        static const std::string kWords[] = {"zero", "one", "two",   "three", "four",
                                             "five", "six", "seven", "eight", "nine"};
        std::vector<int> digits;
        std::string rest = prompt.substr(prompt.find(' ') + 1) + ",";
        for (std::size_t at = 0, comma; (comma = rest.find(',', at)) != std::string::npos; at = comma + 2)
            for (int d = 0; d < 10; ++d)
                if (rest.substr(at, comma - at) == kWords[d]) digits.push_back(d);
        return digits;
    }
    bool gate_shown() { return ads::grown_up_gate_shown(*world); }

    eng::SceneObject& obj(const std::string& name) {
        eng::SceneObject* o = world->find_any(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    int count_named(const std::string& name) const {
        int n = 0;
        for (auto& o : world->objects())
            if (o->name == name && !o->destroy_pending()) ++n;
        return n;
    }
    bool playing(const std::string& name) { return world->sound_playing(obj(name)); }
    int log_count(const std::string& fragment) const {
        int n = 0;
        for (auto& l : log.snapshot())  // the ad networks may be writing
            if (l.find(fragment) != std::string::npos) ++n;
        return n;
    }

    bool loaded = false;

private:
    std::int64_t frame_ = 0;
};

}  // namespace game::testing
