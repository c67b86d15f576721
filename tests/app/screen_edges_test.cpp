// Every scene that exists, played through its walkthrough on a 4:3 tablet, a
// 16:9 screen and a 21:9 phone: what waits outside the design area for its
// entrance is off every screen (nothing parked is drawn), and what moves across
// the screen's edge is drawn whole up to that edge (no invisible line cuts it).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app.hpp"
#include "automation/runner.hpp"
#include "automation/scenario.hpp"
#include "engine/renderer.hpp"
#include "game/core/scene_table.hpp"
#include "game_host.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

// One test case: a scene and the size in pixels of the screen it is played on.
struct Screen {
    int scene;
    std::string content;
    int width, height;
};

// GoogleTest finds this by argument lookup and uses it to name the case in a failure, so it must
// stay in the namespace of Screen.
void PrintTo(const Screen& s, std::ostream* os) {
    *os << "scene " << s.scene << " at " << s.width << "x" << s.height;
}

// Scenes without content are skipped. The height stays at 1080 and the width alone sets the shape:
// 1440 is 4:3, 1920 is 16:9 and 2520 is 21:9.
std::vector<Screen> every_scene_on_every_screen() {
    std::vector<Screen> out;
    for (const auto& s : game::kScenes)
        if (!s.content.empty())
            for (auto [w, h] : {std::pair{1440, 1080}, std::pair{1920, 1080}, std::pair{2520, 1080}})
                out.push_back({s.index, std::string(s.content), w, h});
    return out;
}

// The comparisons are strict, so boxes that merely touch do not overlap; an object parked exactly
// against the design area counts as outside it.
bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.min_x < b.max_x && b.min_x < a.max_x && a.min_y < b.max_y && b.min_y < a.max_y;
}

// The box of what an object paints this frame; false when nothing of it shows
// (inactive, transparent, scaled to nothing, only invisible bounds, or the backdrop).
bool drawn_box(const eng::SceneObject& o, eng::Rect& box) {
    if (o.destroy_pending() || !o.active_in_hierarchy() || o.drawn_size().x <= 0 || !o.painted_bounds(box))
        return false;
    if (o.sprite && (o.sprite->backdrop || o.sprite->alpha <= 0)) return false;
    if (!o.sprite && o.image_view && o.image_view->alpha <= 0) return false;
    return box.max_x - box.min_x > 1e-4f && box.max_y - box.min_y > 1e-4f;
}

using Pixels = std::vector<std::uint8_t>;

// Pixels are four bytes each and the fourth, alpha, is ignored. A channel may be off by up to 3:
// 100 against 103 is the same, 100 against 104 differs. Both pictures must have the same size.
bool differs(const Pixels& a, const Pixels& b, std::size_t pixel) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[pixel * 4 + c]) - int(b[pixel * 4 + c])) > 3) return true;
    return false;
}

// The order is shared by kEdgeNames, by the across array in look_at_edges and by its loop from
// kLeft to kBottom, so change them together.
enum Edge { kLeft, kRight, kTop, kBottom };
const char* const kEdgeNames[] = {"left", "right", "top", "bottom"};

// Drives the walkthrough through the game and looks at every frame of the scene.
class EdgeWatch final : public ScenarioHost {
public:
    EdgeWatch(App& app, const Screen& screen, fs::path dir)
        : app_(app), screen_(screen), dir_(std::move(dir)) {}

    eng::World& world() override { return app_.world(); }
    // The game advances first, so look sees the state after this frame. The scene test matters at
    // the end of a walkthrough, when the game may already have moved on to another scene whose
    // objects do not belong to this check.
    bool step(const std::vector<platform::PointerEvent>& injected) override {
        if (!app_.step(injected)) return false;
        if (world().scene_index() == screen_.scene) look(false);
        return true;
    }
    bool screenshot(const std::string& file, std::string& error) override {
        return app_.screenshot(file, error);
    }

    // The scene's first frame: everything stands where the content puts it.
    void look_at_start() {
        look(true);
        Pixels full = picture("start"), backdrop;
        {
            Hidden everything(world(), nullptr);
            backdrop = picture("backdrop");
        }
        // Outside the design area, only the backdrop and what reaches out of the
        // design area may show: a difference anywhere else is something parked.
        const eng::Camera& camera = world().camera();
        std::vector<eng::Rect> allowed = {camera.design_area_pixels()};
        for (auto& o : world().objects()) {
            eng::Rect box;
            if (drawn_box(*o, box) && overlaps(box, camera.kept)) allowed.push_back(screen_rect(box, 2));
        }
        int shown = 0;
        for (int y = 0; y < screen_.height; ++y)
            for (int x = 0; x < screen_.width; ++x) {
                bool ok = false;
                for (const eng::Rect& r : allowed) ok = ok || r.contains(float(x), float(y));
                if (!ok && differs(full, backdrop, std::size_t(y) * screen_.width + x)) ++shown;
            }
        EXPECT_EQ(shown, 0) << "pixels outside the design area show something parked at the scene's start";
    }

    int edge_checks() const { return edge_checks_; }

private:
    // Hides every drawn object but the backdrop (or only `one`) while it lives.
    class Hidden {
    public:
        // With one object given, it is switched off as a whole. Otherwise objects stay active and
        // their alphas go to zero, while particles, which have a list of their own, are copied and
        // cleared. Old values are kept so that the destructor can put them back.
        Hidden(eng::World& world, eng::SceneObject* one) {
            if (one) {
                active_.push_back({one, one->active});
                one->active = false;
                return;
            }
            for (auto& o : world.objects()) {
                if (o->sprite && !o->sprite->backdrop)
                    alphas_.push_back({&o->sprite->alpha, o->sprite->alpha});
                if (o->image_view) alphas_.push_back({&o->image_view->alpha, o->image_view->alpha});
                if (o->text) alphas_.push_back({&o->text->alpha, o->text->alpha});
                if (o->particles) {
                    particles_.push_back({&o->particles->particles, o->particles->particles});
                    o->particles->particles.clear();
                }
            }
            for (auto& [where, value] : alphas_) *where = 0;
        }
        // Runs when the enclosing block ends, so the next frame of the walkthrough sees the world
        // as if no picture had been taken.
        ~Hidden() {
            for (auto& [where, value] : alphas_) *where = value;
            for (auto& [where, value] : particles_) *where = std::move(value);
            for (auto& [object, value] : active_) object->active = value;
        }

    private:
        // These lists point straight into the objects' parts. The world must not step, nor add or
        // remove objects, while a Hidden lives; the uses here take a single picture in between.
        std::vector<std::pair<float*, float>> alphas_;
        std::vector<std::pair<std::vector<eng::Particle>*, std::vector<eng::Particle>>> particles_;
        std::vector<std::pair<eng::SceneObject*, bool>> active_;
    };

    // What look remembers of an object from the frame before, stored under its id.
    struct Track {
        float x = 0, y = 0;
        int still = 0;  // frames without moving
    };

    eng::Rect visible() const { return app_.world().camera().visible_rect(); }

    eng::Rect screen_rect(const eng::Rect& box, float grow) const {
        const eng::Camera& c = app_.world().camera();
        // World y goes up and screen y down, so the box's upper left corner in the world becomes
        // the smallest x and y on the screen.
        eng::Vec2 a = c.world_to_screen({box.min_x, box.max_y}),
                  b = c.world_to_screen({box.max_x, box.min_y});
        return {a.x - grow, a.y - grow, b.x + grow, b.y + grow};
    }

    // Saves the picture as a PNG for a person to look at, named like scene2-1440x1080-start.png,
    // and returns its pixels for counting. Callers take two pictures without a step between them,
    // so a difference comes from what Hidden switched off.
    Pixels picture(const std::string& what) {
        std::string error;
        std::string name = "scene" + std::to_string(screen_.scene) + "-" + std::to_string(screen_.width) +
                           "x" + std::to_string(screen_.height) + "-" + what + ".png";
        EXPECT_TRUE(app_.screenshot((dir_ / name).string(), error)) << error;
        Pixels rgba;
        platform::Size size;
        EXPECT_TRUE(app_.platform().read_pixels(rgba, size));
        EXPECT_EQ(size.width, screen_.width);
        return rgba;
    }

    void look(bool at_start) {
        const eng::Rect screen = visible();
        for (auto& up : world().objects()) {
            eng::SceneObject& o = *up;
            eng::Rect box;
            if (!drawn_box(o, box)) {
                tracks_.erase(o.id());
                continue;
            }
            eng::Vec3 p = o.world_position();
            auto [it, fresh] = tracks_.try_emplace(o.id(), Track{p.x, p.y, at_start ? kAtRest : 0});
            Track& t = it->second;
            bool moved = !fresh && (p.x != t.x || p.y != t.y);
            if (!fresh) t.still = moved ? 0 : t.still + 1;
            t.x = p.x;
            t.y = p.y;
            if (t.still >= kAtRest && !overlaps(box, world().camera().kept) && overlaps(box, screen) &&
                parked_seen_.insert(o.name).second)
                look_at_parked(o, box);
            if (moved) look_at_edges(o, box, screen);
        }
    }

    // An object at rest outside the design area whose box reaches into the
    // screen: its art must leave every pixel there as it was without it.
    void look_at_parked(eng::SceneObject& o, const eng::Rect& box) {
        std::string what = o.name + "-parked";
        Pixels with = picture(what), without;
        {
            Hidden just(world(), &o);
            without = picture(what + "-without");
        }
        eng::Rect r = screen_rect(box, 0);
        int shown = 0;
        // The box is cut to the screen so that the pixel index stays inside the picture, and the
        // added 1 takes in a last pixel that is only partly covered.
        for (int y = std::max(0, int(r.min_y)); y < std::min(screen_.height, int(r.max_y) + 1); ++y)
            for (int x = std::max(0, int(r.min_x)); x < std::min(screen_.width, int(r.max_x) + 1); ++x)
                shown += differs(with, without, std::size_t(y) * screen_.width + x);
        eng::Vec3 p = o.world_position();
        EXPECT_EQ(shown, 0) << "\"" << o.name << "\" rests at " << p.x << ", " << p.y
                            << " outside the design area, and " << shown << " of its pixels show (frame "
                            << world().frame_count() << ")";
    }

    // An object well across an edge (a quarter of it past, a quarter still on the
    // screen) must be drawn right up to the screen's outermost pixels.
    void look_at_edges(eng::SceneObject& o, const eng::Rect& box, const eng::Rect& screen) {
        const float w = box.max_x - box.min_x, h = box.max_y - box.min_y;
        // In the order of Edge, with top at max_y because world y goes up. With the screen's left
        // edge at -8, a box from -9 to -5 is 4 wide: 1 is past the edge and 3 are on the screen,
        // both at least a quarter, so it counts as across.
        const bool across[] = {
            screen.min_x - box.min_x >= w / 4 && box.max_x - screen.min_x >= w / 4,
            box.max_x - screen.max_x >= w / 4 && screen.max_x - box.min_x >= w / 4,
            box.max_y - screen.max_y >= h / 4 && screen.max_y - box.min_y >= h / 4,
            screen.min_y - box.min_y >= h / 4 && box.max_y - screen.min_y >= h / 4,
        };
        for (int edge = kLeft; edge <= kBottom; ++edge) {
            // The cap is tested before the name is noted, so edge_checks_ stays equal to the
            // number of entries in edges_seen_.
            if (!across[edge] || edge_checks_ >= kMostEdgeChecks) continue;
            if (!edges_seen_.insert(o.name + "/" + kEdgeNames[edge]).second) continue;
            ++edge_checks_;
            std::string what = o.name + "-" + kEdgeNames[edge];
            Pixels with = picture(what), without;
            {
                Hidden just(world(), &o);
                without = picture(what + "-without");
            }
            // The outermost line of pixels but one, across the object's extent.
            eng::Rect r = screen_rect(box, 0);
            const bool column = edge == kLeft || edge == kRight;
            // On a 1440 by 1080 screen this gives column 1 or 1438, or row 1 or 1078.
            const int at = edge == kLeft    ? 1
                           : edge == kRight ? screen_.width - 2
                           : edge == kTop   ? 1
                                            : screen_.height - 2;
            const int limit = column ? screen_.height : screen_.width;
            // The range runs along the edge, down the object's height for a column and across its
            // width for a row, cut to the screen so the index stays valid.
            int from = std::max(0, int(column ? r.min_y : r.min_x)),
                to = std::min(limit, int(column ? r.max_y : r.max_x));
            int drawn = 0;
            for (int i = from; i < to; ++i) {
                // Along a column i is the row; along a row i is the x position.
                std::size_t pixel =
                    column ? std::size_t(i) * screen_.width + at : std::size_t(at) * screen_.width + i;
                drawn += differs(with, without, pixel);
            }
            // A tenth is enough because art rarely fills its box: of 200 pixels along the edge, 20
            // must change when the object is hidden. A cut before the edge would leave none.
            EXPECT_GE(drawn, (to - from) / 10)
                << "\"" << o.name << "\" crossing the " << kEdgeNames[edge] << " edge at frame "
                << world().frame_count() << " is not drawn up to the screen's edge (" << drawn << " of "
                << (to - from) << " pixels of the edge line)";
        }
    }

    static constexpr int kAtRest = 3;           // frames unmoved before a place counts as parked
    static constexpr int kMostEdgeChecks = 12;  // pictures are dear: a dozen crossings tell enough

    App& app_;
    Screen screen_;
    fs::path dir_;
    std::map<std::uint64_t, Track> tracks_;
    // Kept by name while tracks go by id, so objects that share a name share one check.
    std::set<std::string> parked_seen_, edges_seen_;
    int edge_checks_ = 0;
};

class ScreenEdges : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreenEdges, NothingParkedShowsAndMovingObjectsReachTheEdge) {
    const Screen& screen = GetParam();
    fs::path dir = fs::path(APP_TEST_OUTPUT_DIR) / "screen_edges";
    fs::create_directories(dir);
    Options options = testing::scene_on_screen(screen.scene, screen.width, screen.height);
    options.offscreen_render = true;
    App app;
    std::string error;
    ASSERT_TRUE(app.init(options, error)) << error;
    ASSERT_TRUE(app.platform().can_render()) << "no offscreen GL context";

    EdgeWatch watch(app, screen, dir);
    watch.look_at_start();

    Scenario walk = testing::walk_without_pictures(screen.content);
    std::ostringstream lines;
    ScenarioRunner runner(watch, lines);
    RunResult result = runner.run(walk);
    EXPECT_EQ(result.failed, 0) << lines.str();
    // Every scene brings something in across an edge (a title, the message board).
    EXPECT_GT(watch.edge_checks(), 0) << "nothing crossed the screen's edge: the check saw nothing";
}

// Gives each case a name such as scene2_1440x1080. GoogleTest accepts only letters, digits and
// underscores there and needs names to be unique, which index and size together provide.
INSTANTIATE_TEST_SUITE_P(EveryScene, ScreenEdges, ::testing::ValuesIn(every_scene_on_every_screen()),
                         [](const auto& info) {
                             return "scene" + std::to_string(info.param.scene) + "_" +
                                    std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace app
