// Every scene played through its walkthrough on a 4:3 tablet, a 16:9 screen,
// a 19.5:9 and a 21:9 phone, each with and without the banner's band: whatever
// a child can touch, and whatever a hand points at, is drawn whole on the
// screen and below the band at every moment it is in play.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app.hpp"
#include "automation/runner.hpp"
#include "automation/scenario.hpp"
#include "game/ads/ad_screen.hpp"
#include "game/core/scene_table.hpp"
#include "game_host.hpp"

namespace app {
namespace {

struct Screen {
    int scene;
    std::string content;
    int width, height;
    bool banner;
};

std::string screen_name(const Screen& s) {
    return "scene" + std::to_string(s.scene) + "_" + std::to_string(s.width) + "x" +
           std::to_string(s.height) + (s.banner ? "_banner" : "");
}

void PrintTo(const Screen& s, std::ostream* os) {
    *os << screen_name(s);
}

std::vector<Screen> every_scene_on_every_screen() {
    std::vector<Screen> out;
    for (const auto& s : game::kScenes)
        if (!s.content.empty())
            for (auto [w, h] :
                 {std::pair{1024, 768}, std::pair{1280, 720}, std::pair{844, 390}, std::pair{1120, 480}})
                for (bool banner : {false, true})
                    out.push_back({s.index, std::string(s.content), w, h, banner});
    return out;
}

// Keeps the band the banner keeps, whether or not an ad is there to fill it.
class BannerBand final : public eng::ScreenLayer {
public:
    bool covers() const override { return false; }
    bool touch(const platform::PointerEvent&, eng::Vec2) override { return false; }
    void draw(eng::ScreenPainter&) override {}
    float band(const eng::Camera& camera) const override {
        return game::ads::banner_band_pixels(camera.screen_height);
    }
};

bool shows(const eng::SceneObject& o) {
    if (o.destroy_pending() || !o.active_in_hierarchy()) return false;
    if (o.sprite) return o.sprite->image && !o.sprite->backdrop && o.sprite->alpha > 0;
    return o.image_view && o.image_view->image && o.image_view->alpha > 0;
}

bool touchable(const eng::SceneObject& o) {
    if (o.button && o.button->enabled) return true;
    for (auto& b : o.behaviours())
        if (!b->removal_pending() && b->handles_touch()) return true;
    return false;
}

bool is_hand(const eng::SceneObject& o) {
    return o.sprite && o.sprite->image && o.sprite->image->name == "hand";
}

bool has_area(const eng::Rect& r) {
    return r.max_x - r.min_x > 1e-4f && r.max_y - r.min_y > 1e-4f;
}

// Looks at every frame of the scene while the walkthrough plays it.
class LayoutWatch final : public ScenarioHost {
public:
    LayoutWatch(App& app, const Screen& screen) : app_(app), screen_(screen) {}

    eng::World& world() override { return app_.world(); }
    bool step(const std::vector<platform::PointerEvent>& injected) override {
        if (!app_.step(injected)) return false;
        if (world().scene_index() == screen_.scene) look();
        return true;
    }
    bool screenshot(const std::string&, std::string&) override { return true; }

    int looked_at() const { return looked_at_; }
    const std::vector<std::string>& faults() const { return faults_; }

private:
    struct Track {
        float x = 0, y = 0;
        int still = 0;  // frames without moving
    };
    // An object found in play last frame: judged once this frame shows it did not set off.
    struct Candidate {
        std::uint64_t id;
        std::string why;
        eng::Rect box;
    };

    // The names the scene's scripts ask for: the things of the scene's story, not its scenery.
    const std::set<std::string>& named() {
        if (named_scene_loads_ != world().scene_loads()) {
            named_scene_loads_ = world().scene_loads();
            named_.clear();
            for (auto& o : world().objects())
                for (auto& b : o->behaviours())
                    for (std::string_view n : b->required_objects()) named_.insert(std::string(n));
        }
        return named_;
    }

    void look() {
        const eng::Rect view = world().camera().game_rect();
        // What the scene shows and where, and which of it stands still.
        std::vector<eng::SceneObject*> hands;
        for (auto& up : world().objects()) {
            eng::SceneObject& o = *up;
            eng::Vec3 p = o.world_position();
            auto [it, fresh] = tracks_.try_emplace(o.id(), Track{p.x, p.y, 0});
            Track& t = it->second;
            bool moved = !fresh && (p.x != t.x || p.y != t.y);
            t.still = moved ? 0 : t.still + 1;
            t.x = p.x;
            t.y = p.y;
            if (shows(o) && is_hand(o)) hands.push_back(&o);
        }
        for (const Candidate& c : candidates_)
            if (eng::SceneObject* o = world().by_id(c.id); o && tracks_[c.id].still > kAtRest)
                judge(*o, c.why, c.box, view);
        candidates_.clear();
        for (auto& up : world().objects()) {
            eng::SceneObject& o = *up;
            if (shows(o) && touchable(o)) check(o, "touchable", view);
        }
        for (eng::SceneObject* hand : hands) {
            check(*hand, "a hint hand", view);
            // A hand that is a child of a machine points at that machine.
            if (eng::SceneObject* p = hand->parent(); p && named().count(p->name) && shows(*p))
                check(*p, "pointed at by its hand \"" + hand->name + "\"", view);
            eng::Rect h;
            if (!hand->drawn_bounds(h)) continue;
            // The fingertip is the hand's lowest point; what it points at lies just below.
            eng::Vec2 probe{(h.min_x + h.max_x) / 2, h.min_y - 0.15f};
            for (auto& up : world().objects()) {
                eng::SceneObject& o = *up;
                if (o.id() == hand->id() || !named().count(o.name) || o.destroy_pending() ||
                    !o.active_in_hierarchy())
                    continue;
                if (!shows(o) && !(o.bounds && !o.sprite && !o.image_view))
                    continue;  // drawn, or a target area
                // What the object really paints lies under the fingertip.
                eng::Rect box;
                if (o.shown_bounds(box) && box.contains(probe.x, probe.y))
                    check(o, "pointed at by \"" + hand->name + "\"", view);
            }
        }
        ++looked_at_;
    }

    // An object in play, once it stands still (and does not set off in the next
    // frame), lies whole inside the game's view (or wholly outside the screen,
    // where it waits for its entrance).
    void check(eng::SceneObject& o, const std::string& why, const eng::Rect&) {
        // Still arriving, or carried by a finger.
        if (tracks_[o.id()].still < kAtRest) return;
        eng::Rect box;
        if (o.shown_bounds(box) && has_area(box)) candidates_.push_back({o.id(), why, box});
    }

    void judge(eng::SceneObject& o, const std::string& why, eng::Rect box, const eng::Rect& view) {
        constexpr float kSlack = 0.02f;  // an outline's anti-aliased edge
        // A hose comes in from beyond the left edge: what a child holds is its nozzle end.
        if (kHoses.count(o.name)) box.min_x = std::max(box.min_x, view.min_x);
        const bool whole = box.min_x >= view.min_x - kSlack && box.max_x <= view.max_x + kSlack &&
                           box.min_y >= view.min_y - kSlack && box.max_y <= view.max_y + kSlack;
        // Wholly off the screen it is parked, not in play: only a cut one is a fault.
        const bool off = box.max_x <= view.min_x || box.min_x >= view.max_x || box.max_y <= view.min_y ||
                         box.min_y >= view.max_y;
        if (whole || off || !reported_.insert(o.name).second) return;
        const eng::Camera& camera = world().camera();
        eng::Rect px = camera.pixel_rect(box);
        std::ostringstream fault;
        fault << "\"" << o.name << "\" (" << why << ") is drawn at pixels " << px.min_x << ".." << px.max_x
              << " x " << px.min_y << ".." << px.max_y << " on a " << screen_.width << "x" << screen_.height
              << " screen whose game view begins at " << camera.band_bottom() << " (frame "
              << world().frame_count() << ")";
        faults_.push_back(fault.str());
    }

    static constexpr int kAtRest = 3;
    inline static const std::set<std::string> kHoses = {"pipe", "paintPipe"};

    App& app_;
    Screen screen_;
    std::map<std::uint64_t, Track> tracks_;
    std::set<std::string> named_, reported_;
    std::uint64_t named_scene_loads_ = ~std::uint64_t(0);
    std::vector<std::string> faults_;
    std::vector<Candidate> candidates_;
    int looked_at_ = 0;
};

class Layout : public ::testing::TestWithParam<Screen> {};

TEST_P(Layout, WhatAChildTouchesOrIsShownIsWholeOnTheScreenAndClearOfTheBanner) {
    const Screen& screen = GetParam();
    Options options = testing::scene_on_screen(screen.scene, screen.width, screen.height);
    App app;
    std::string error;
    ASSERT_TRUE(app.init(options, error)) << error;
    BannerBand banner;
    if (screen.banner) app.world().add_screen_layer(banner);

    Scenario walk = testing::walk_without_pictures(screen.content);
    LayoutWatch watch(app, screen);
    std::ostringstream lines;
    ScenarioRunner runner(watch, lines);
    RunResult result = runner.run(walk);
    EXPECT_EQ(result.failed, 0) << lines.str();
    EXPECT_GT(watch.looked_at(), 60) << "the walkthrough left the scene at once: nothing was looked at";
    if (screen.banner) EXPECT_GT(app.world().camera().band_bottom(), 0);
    for (const std::string& fault : watch.faults()) ADD_FAILURE() << fault;
    if (screen.banner) app.world().remove_screen_layer(banner);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, Layout, ::testing::ValuesIn(every_scene_on_every_screen()),
                         [](const auto& info) { return screen_name(info.param); });

}  // namespace
}  // namespace app
