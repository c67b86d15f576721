// The game's own costs, each beside a floor measured in the same run:
// - each scene's busiest frame (the walkthrough's frame with the most tweens,
//   routines and particles at once), update and render apart, with draw calls
//   and overdraw, against an empty world's frame and a clear-only render;
// - the whole autoplay: game time over wall time;
// - heap allocations per frame over the whole autoplay, outside scene loads,
//   with the finger down and up;
// - the workloads the general engine's bench runs (bench/engine_peer), ours;
// - touch routing after many objects were touched against after one;
// - scene load time per object, scene against scene.
// Prints ROW lines for the suite's table (rows.hpp) and its details around them.
//
//   bench_game [REPETITIONS]
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "allocation_counter.hpp"
#include "app.hpp"
#include "automation/autoplay.hpp"
#include "automation/host.hpp"
#include "automation/runner.hpp"
#include "automation/scenario.hpp"
#include "engine/renderer.hpp"
#include "engine/world.hpp"
#include "game/core/scene_table.hpp"
#include "rows.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double micros_since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

constexpr int kWidth = 1920, kHeight = 1080;
// Every app started here gets this seed, which lets a frame found in one run be met again in the
// next.
constexpr std::uint64_t kSeed = 7;

// --- watching the frames ---------------------------------------------------------

// What is moving at once: the measure of a busy frame.
std::size_t activity(const eng::World& world) {
    // Particles count one by one, not per emitter: 3 tweens, 2 routines and a burst of 40
    // particles make 45.
    std::size_t n = world.tweens().count() + world.routine_count();
    for (const auto& o : world.objects())
        if (o->particles) n += o->particles->particles.size();
    return n;
}

// Works on a copy, so the world keeps its own camera and only the bench's render sees this screen
// size.
eng::Camera screen_camera(const eng::World& world) {
    eng::Camera camera = world.camera();
    camera.screen_width = kWidth;
    camera.screen_height = kHeight;
    return camera;
}

// The worst frames seen, scene by scene.
struct WorstFrames {
    std::map<int, int> draw_calls;   // scene: the most in one frame
    std::map<int, double> overdraw;  // scene: the most in one frame
    int first_draw_calls = 0;        // the first frame after a scene load, the worst of them
    double first_overdraw = 0;
    std::map<int, std::int64_t> frames;  // scene: frames drawn

    void merge(const WorstFrames& o) {
        for (const auto& [k, v] : o.draw_calls) draw_calls[k] = std::max(draw_calls[k], v);
        for (const auto& [k, v] : o.overdraw) overdraw[k] = std::max(overdraw[k], v);
        for (const auto& [k, v] : o.frames) frames[k] += v;
        first_draw_calls = std::max(first_draw_calls, o.first_draw_calls);
        first_overdraw = std::max(first_overdraw, o.first_overdraw);
    }

    void add(int scene, int draws, double over, bool first) {
        int& d = draw_calls[scene];
        d = std::max(d, draws);
        double& o = overdraw[scene];
        o = std::max(o, over);
        ++frames[scene];
        if (first) {
            first_draw_calls = std::max(first_draw_calls, draws);
            first_overdraw = std::max(first_overdraw, over);
        }
    }
};

// Heap allocations inside frames, outside the frames in which a scene loads.
struct FrameAllocations {
    std::uint64_t ours[2] = {0, 0};  // [finger down]: our operator new, in the step and the drawing
    std::int64_t frames[2] = {0, 0};
    std::uint64_t ours_drawing = 0;    // of those, while drawing
    std::uint64_t driver_drawing = 0;  // the libraries' while drawing (the C library's and the GL driver's)
    std::int64_t drawn_frames = 0;
    std::map<std::string, std::uint64_t> where;  // "scene N [finger down] [drawing]": ours

    double per_frame(int down) const { return frames[down] ? double(ours[down]) / double(frames[down]) : 0; }
    double all_per_frame() const {
        std::int64_t n = frames[0] + frames[1];
        return n ? double(ours[0] + ours[1]) / double(n) : 0;
    }
    void merge(const FrameAllocations& o) {
        for (int d : {0, 1}) ours[d] += o.ours[d], frames[d] += o.frames[d];
        ours_drawing += o.ours_drawing;
        driver_drawing += o.driver_drawing;
        drawn_frames += o.drawn_frames;
        for (const auto& [k, v] : o.where) where[k] += v;
    }
};

// Runs the app's frames for a scenario and watches each one: its time, its
// allocations, whether a finger was down, what moved; with a renderer, draws
// each frame after its step as a window would and notes its draw calls and
// overdraw. Stops (as a closed window would) after stop_after frames when that is set.
class Probe final : public app::ScenarioHost {
public:
    // The app must already be initialised, because building the probe reads its world.
    explicit Probe(app::App& app) : app_(app) {}

    std::int64_t stop_after = -1;
    std::int64_t frames = 0;
    double last_step_us = 0;
    std::vector<std::size_t> activity_per_frame;  // while the first scene is on
    FrameAllocations allocations;
    eng::Renderer* renderer = nullptr;  // draws every frame when set
    WorstFrames worst;

    eng::World& world() override { return app_.world(); }
    bool screenshot(const std::string& file, std::string& error) override {
        return app_.screenshot(file, error);
    }
    bool step(const std::vector<platform::PointerEvent>& injected) override {
        if (stop_after >= 0 && frames >= stop_after) return false;
        bool down = !fingers_.empty();
        for (const auto& e : injected) {
            if (e.kind == platform::PointerEvent::Kind::Down) {
                down = true;
                fingers_.insert(e.finger);
            } else if (e.kind == platform::PointerEvent::Kind::Up) {
                fingers_.erase(e.finger);
            }
        }
        std::uint64_t loads = world().scene_loads();
        std::uint64_t before = bench::allocations();
        auto start = Clock::now();
        bool ok = app_.step(injected);
        last_step_us = micros_since(start);
        std::uint64_t drawing = 0, driver = 0;
        if (renderer) {
            std::uint64_t ours_before = bench::allocations(), c_before = bench::c_allocations(),
                          library_before = bench::library_allocations();
            world().render(*renderer, screen_camera(world()));
            glFinish();
            drawing = bench::allocations() - ours_before;
            driver = bench::c_allocations() - c_before + bench::library_allocations() - library_before;
        }
        std::uint64_t allocated = bench::allocations() - before;
        ++frames;
        int scene = world().scene_index();
        // The scene the app started with loaded before the first frame, which draws it first.
        bool loaded = world().scene_loads() != loads || frames == 1;
        if (renderer)
            worst.add(scene, renderer->draw_calls(), renderer->pixels_drawn() / (double(kWidth) * kHeight),
                      loaded);
        if (!loaded) {
            allocations.ours[down] += allocated;
            ++allocations.frames[down];
            if (renderer) {
                allocations.ours_drawing += drawing;
                allocations.driver_drawing += driver;
                ++allocations.drawn_frames;
            }
            std::string where = "scene " + std::to_string(scene) + (down ? " finger down" : "");
            if (allocated > drawing) allocations.where[where] += allocated - drawing;
            if (drawing) allocations.where[where + " drawing"] += drawing;
            if (loads == first_loads_) activity_per_frame.push_back(activity(world()));
        }
        return ok;
    }

private:
    app::App& app_;
    std::set<std::int64_t> fingers_;
    // Uses app_, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::uint64_t first_loads_ = app_.world().scene_loads();
};

struct StartOptions {
    bool render = false;
    std::string ads;  // empty: the headless default (nofill)
    std::uint64_t seed = kSeed;
    bool autoplay = false;
};

std::unique_ptr<app::App> start_app(int scene, const StartOptions& start) {
    app::Options options;
    options.headless = true;
    options.offscreen_render = start.render;
    options.width = kWidth;
    options.height = kHeight;
    options.mute = true;
    options.scene = scene;
    options.seed = start.seed;
    options.ads = start.ads;
    options.autoplay = start.autoplay;
    auto a = std::make_unique<app::App>();
    std::string error;
    if (!a->init(options, error)) {
        std::fprintf(stderr, "bench_game: %s\n", error.c_str());
        return nullptr;
    }
    return a;
}

std::unique_ptr<app::App> start_app(int scene, bool render) {
    StartOptions start;
    start.render = render;
    return start_app(scene, start);
}

// Gives nothing when the scene has no walkthrough file that can be opened.
std::optional<app::Scenario> walkthrough(const eng::World& world, const game::SceneEntry& scene) {
    std::string content(scene.content);
    // The content name's last extension is swapped: "x.json" leads to scenes/x.walk under the
    // asset root.
    std::ifstream in(world.asset_root() + "/scenes/" + content.substr(0, content.rfind('.')) + ".walk");
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    app::Scenario walk = app::parse_scenario(text.str());
    // Pictures are taken out because the run that looks for the busiest frame has no GL context. A
    // line may hold no command, hence the test before its kind is read.
    std::erase_if(walk.lines, [](const app::ScenarioLine& l) {
        return l.command && l.command->kind == app::CommandKind::Screenshot;
    });
    return walk;
}

// --- scene frame cost ------------------------------------------------------------

struct RenderCost {
    double us = 0;
    int draw_calls = 0;
    double overdraw = 0;
};

// Median time of a render finished on the GPU, after a few to load what it draws.
template <class Draw>
RenderCost time_render(eng::Renderer& renderer, Draw draw, int repetitions) {
    // GL only queues the drawing; glFinish waits until it is done. Without it in the timed loop
    // below, the clock would measure little more than handing over the commands.
    for (int i = 0; i < 3; ++i) draw(), glFinish();
    std::vector<double> us;
    for (int i = 0; i < repetitions; ++i) {
        auto start = Clock::now();
        draw();
        glFinish();
        us.push_back(micros_since(start));
    }
    // The counters are read after the last draw. Overdraw is in whole screens: 4,147,200 pixels on
    // a 1920 by 1080 screen (2,073,600) is 2.
    return {bench::median(us), renderer.draw_calls(), renderer.pixels_drawn() / (double(kWidth) * kHeight)};
}

struct SceneCost {
    std::int64_t busiest_frame = 0;
    std::size_t busiest_activity = 0;
    double update_us = 0;
    RenderCost render;
};

// Also draws every frame of that first run and notes the worst ones in worst.
std::optional<SceneCost> scene_cost(const game::SceneEntry& scene, int repetitions, WorstFrames& worst) {
    SceneCost cost;
    // One run to find the busiest frame; the game is deterministic, so every
    // later run meets the same frame.
    {
        auto a = start_app(scene.index, true);
        if (!a) return std::nullopt;
        auto walk = walkthrough(a->world(), scene);
        if (!walk) return std::nullopt;
        eng::Renderer renderer;
        std::string error;
        if (!renderer.init(error)) {
            std::fprintf(stderr, "bench_game: renderer: %s\n", error.c_str());
            return std::nullopt;
        }
        renderer.set_counting_only(true);
        Probe probe(*a);
        probe.renderer = &renderer;
        std::ostringstream lines;
        app::ScenarioRunner(probe, lines).run(*walk);
        worst.merge(probe.worst);
        const auto& act = probe.activity_per_frame;
        for (std::size_t i = 0; i < act.size(); ++i)
            if (act[i] > cost.busiest_activity)
                cost.busiest_activity = act[i], cost.busiest_frame = std::int64_t(i);
    }
    std::vector<double> update_us;
    for (int r = 0; r < repetitions; ++r) {
        auto a = start_app(scene.index, true);
        if (!a) return std::nullopt;
        Probe probe(*a);
        probe.stop_after = cost.busiest_frame + 1;
        std::ostringstream lines;
        app::ScenarioRunner(probe, lines).run(*walkthrough(a->world(), scene));
        update_us.push_back(probe.last_step_us);
        if (r == 0) {
            eng::Renderer renderer;
            std::string error;
            if (!renderer.init(error)) {
                std::fprintf(stderr, "bench_game: renderer: %s\n", error.c_str());
                return std::nullopt;
            }
            eng::Camera camera = screen_camera(a->world());
            cost.render = time_render(
                renderer, [&] { a->world().render(renderer, camera); }, 31);
        }
    }
    cost.update_us = bench::median(update_us);
    return cost;
}

// --- a bare world, for floors and the engine workloads ---------------------------

struct BareWorld {
    // The order of the members matters: the world is destroyed first, then the platform, and only
    // then the registry and the log that they were given.
    eng::Log log;
    eng::BehaviourRegistry registry;
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<eng::World> world;

    BareWorld() {
        platform::Config config;
        config.width = kWidth;
        config.height = kHeight;
        config.mute = true;
        std::string error;
        platform = platform::make_headless(
            config, [this](const std::string& l) { log.write(l); }, error);
        world = std::make_unique<eng::World>(*platform, log, registry, "");
    }
    // Median over batches of frames of the time of one frame.
    double frame_us(int batches, int frames_per_batch,
                    const std::vector<platform::PointerEvent>& events = {}) {
        std::vector<double> us;
        for (int b = 0; b < batches; ++b) {
            auto start = Clock::now();
            for (int f = 0; f < frames_per_batch; ++f) next_frame(events);
            us.push_back(micros_since(start) / frames_per_batch);
        }
        return bench::median(us);
    }
    void next_frame(const std::vector<platform::PointerEvent>& events) {
        world->frame(eng::fixed_frame_time(++frame), events);
    }
    std::int64_t frame = 0;
};

// Ping-pong tweens on fresh objects, as the general engine's bench sets them up.
void add_tweens(eng::World& world, int objects, std::initializer_list<eng::TweenKind> kinds) {
    for (int i = 0; i < objects; ++i) {
        // Each call makes its own objects, so two calls with 500 give 1000 objects, while one call
        // with two kinds puts two tweens on each object.
        eng::SceneObject& o = world.create("tweened");
        // Runs from 0 to 96/97 and starts again at every 97th object. It spreads the move targets
        // along a diagonal from (-4, 2) towards (4, -2), and the scales likewise.
        float k = static_cast<float>(i % 97) / 97.0f;
        for (eng::TweenKind kind : kinds) {
            eng::TweenRequest r;
            r.kind = kind;
            r.target = kind == eng::TweenKind::Move    ? eng::Vec3{-4 + 8 * k, 2 - 4 * k, 0}
                       : kind == eng::TweenKind::Scale ? eng::Vec3{0.5f + k, 1.5f - k, 1}
                                                       : eng::Vec3{0, 0, 360};
            // Seven durations from 0.5 to 2.0. As 7 and 97 share no factor, a pair of target and
            // duration comes back only after 679 objects, so the tweens do not all turn at once.
            r.time = 0.5f + 0.25f * static_cast<float>(i % 7);
            r.easing = eng::Easing::InOutSine;
            r.loop = eng::LoopMode::PingPong;
            world.tween(o, nullptr, r);
        }
    }
}

// --- touch routing ---------------------------------------------------------------

class TouchCounter : public eng::Behaviour {
public:
    int touches = 0;
    std::string_view type_name() const override { return "TouchCounter"; }
    bool handles_touch() const override { return true; }
    void touch_down(const eng::Touch&) override { ++touches; }
    void touch_up(const eng::Touch&) override { ++touches; }
};

// A frame with one tap after a frame in which `touched_before` objects were
// tapped at once, among 64 touchable objects: the median time of the tap's frame.
double tap_after_touches(int touched_before, int repetitions) {
    // The two cases differ only in the frame before the timed one; the world, its 64 pads and the
    // tap are alike, so a slower tap points to something left over from the earlier touches.
    BareWorld bare;
    eng::World& world = *bare.world;
    // The screen size has to be set before world_to_screen is used below, or the spots would be
    // worked out for another screen.
    world.camera().screen_width = kWidth;
    world.camera().screen_height = kHeight;
    constexpr int kObjects = 64;
    std::vector<eng::Vec2> spots;
    for (int i = 0; i < kObjects; ++i) {
        eng::SceneObject& o = world.create("pad");
        // An 8 by 8 grid from (-7, -3.5) to (5.6, 3.5). The steps of 1.8 and 1.0 are wider than
        // the 0.8 boxes, so no two overlap and a tap lands on one pad.
        o.position = {-7 + 1.8f * static_cast<float>(i % 8), -3.5f + 1.0f * static_cast<float>(i / 8), 0};
        o.touch_box = std::make_unique<eng::TouchBox>();
        o.touch_box->size = {0.8f, 0.8f};
        world.add<TouchCounter>(o);
        spots.push_back(world.camera().world_to_screen({o.position.x, o.position.y}));
    }
    using Kind = platform::PointerEvent::Kind;
    std::vector<platform::PointerEvent> many, one;
    // touched_before may not exceed 64, the number of spots. Each tap has its own finger, 1 to 64,
    // so that all of them fit into one frame.
    for (int i = 0; i < touched_before; ++i) {
        many.push_back({Kind::Down, i + 1, spots[i].x, spots[i].y});
        many.push_back({Kind::Up, i + 1, spots[i].x, spots[i].y});
    }
    // Finger 100 is outside the range used above, so the timed tap shares no finger with the frame
    // before it.
    one = {{Kind::Down, 100, spots[kObjects - 1].x, spots[kObjects - 1].y},
           {Kind::Up, 100, spots[kObjects - 1].x, spots[kObjects - 1].y}};
    std::vector<double> us;
    for (int r = 0; r < repetitions; ++r) {
        // Runs before the clock starts: its own cost is not part of the result, only what it
        // leaves behind for the next frame.
        bare.next_frame(many);
        auto start = Clock::now();
        bare.next_frame(one);
        us.push_back(micros_since(start));
    }
    return bench::median(us);
}

// --- scene loads -----------------------------------------------------------------

struct LoadCost {
    std::string name;
    std::size_t objects = 0;
    double us = 0;
};

// One app without rendering serves all the loads. If it cannot start, the result is empty and the
// caller prints no load figures.
std::vector<LoadCost> load_costs(int repetitions) {
    std::vector<LoadCost> costs;
    auto a = start_app(0, false);
    if (!a) return costs;
    eng::World& world = a->world();
    // The pointers lead into the game's scene table; scenes without content are left out.
    std::vector<const game::SceneEntry*> scenes;
    for (const auto& s : game::kScenes)
        if (!s.content.empty()) scenes.push_back(&s);
    std::vector<std::vector<double>> us(scenes.size());
    // The scenes take turns, the first round unmeasured, so each load follows another scene's.
    for (int r = 0; r <= repetitions; ++r)
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            auto start = Clock::now();
            world.load_scene_now(scenes[i]->index);
            // Round 0 only warms up. The loop runs up to and including repetitions, so 7 give 8
            // rounds and 7 kept times per scene.
            if (r > 0) us[i].push_back(micros_since(start));
        }
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // After the rounds the world holds only the last scene, so each one is loaded again,
        // untimed, to count its objects.
        world.load_scene_now(scenes[i]->index);
        costs.push_back({std::string(scenes[i]->script), world.objects().size(), bench::median(us[i])});
    }
    return costs;
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    // Floors first: an empty world's frame and a clear-only render.
    BareWorld empty;
    double empty_frame_us = empty.frame_us(repetitions, 1000);
    RenderCost clear_only;
    {
        auto a = start_app(0, true);
        if (!a) return 1;
        eng::Renderer renderer;
        std::string error;
        if (!renderer.init(error)) return 1;
        eng::Camera camera = screen_camera(a->world());
        clear_only = time_render(
            renderer, [&] { renderer.begin(camera, 0, 0, 0), renderer.end(); }, 31);
    }
    std::printf("floors: empty world frame %.3f us, clear-only render %.1f us\n", empty_frame_us,
                clear_only.us);

    // While frames are drawn, what the GL driver allocates is told apart from ours.
    bench::attribute_allocations(true);
    WorstFrames no_ads;
    std::map<int, std::string> scene_names;
    for (const auto& scene : game::kScenes) {
        if (scene.content.empty()) continue;
        std::string name(scene.script);
        scene_names[scene.index] = name;
        auto cost = scene_cost(scene, repetitions, no_ads);
        if (!cost) {
            bench::row("scene " + name, "did not run", "-", "-", "-", "NO");
            continue;
        }
        std::printf("scene %s: busiest frame %lld of its walkthrough (%zu tweens + routines + particles)\n",
                    name.c_str(), static_cast<long long>(cost->busiest_frame), cost->busiest_activity);
        bench::row("scene " + name + ", update of its busiest frame", bench::figure(cost->update_us, "us"),
                   bench::figure(empty_frame_us, "us") + " empty world",
                   bench::ratio_text(cost->update_us / empty_frame_us), "<= 20 us",
                   bench::met(cost->update_us <= 20));
        bench::row("scene " + name + ", render of its busiest frame", bench::figure(cost->render.us, "us"),
                   bench::figure(clear_only.us, "us") + " clear only",
                   bench::ratio_text(cost->render.us / clear_only.us), "-", "-");
    }

    // The whole game playing itself, drawn at every frame as a window would,
    // without ads and with them, over several seeds: the worst frame of each
    // scene, and what the frames allocate.
    const std::uint64_t seeds[] = {kSeed, kSeed + 1, kSeed + 2};
    WorstFrames with_ads;
    FrameAllocations drawn[2];  // [with ads]
    for (int ads : {0, 1})
        for (std::uint64_t seed : seeds) {
            StartOptions start;
            start.render = true;
            start.ads = ads ? "fill" : "nofill";
            start.seed = seed;
            start.autoplay = true;
            auto a = start_app(0, start);
            if (!a) return 1;
            eng::Renderer renderer;
            std::string error;
            if (!renderer.init(error)) return 1;
            renderer.set_counting_only(true);
            Probe probe(*a);
            probe.renderer = &renderer;
            int status = app::run_autoplay(probe, false);
            std::printf("autoplay drawn, %s, seed %llu: %lld frames%s\n", ads ? "ads" : "no ads",
                        static_cast<unsigned long long>(seed), static_cast<long long>(probe.frames),
                        status ? ", DID NOT GET THROUGH" : "");
            (ads ? with_ads : no_ads).merge(probe.worst);
            drawn[ads].merge(probe.allocations);
        }
    bench::attribute_allocations(false);
    for (const auto& [scene, name] : scene_names) {
        int d0 = no_ads.draw_calls[scene], d1 = with_ads.draw_calls[scene];
        double o0 = no_ads.overdraw[scene], o1 = with_ads.overdraw[scene];
        std::string frames =
            std::to_string(no_ads.frames[scene]) + " / " + std::to_string(with_ads.frames[scene]) + " frames";
        bench::row("scene " + name + ", draw calls, worst frame (no ads / ads)",
                   std::to_string(d0) + " / " + std::to_string(d1), frames, "-", "<= 4",
                   bench::met(d0 <= 4 && d1 <= 4));
        bench::row("scene " + name + ", overdraw, worst frame (no ads / ads)",
                   bench::figure(o0, "x") + " / " + bench::figure(o1, "x"), frames, "-", "<= 2.5",
                   bench::met(o0 <= 2.5 && o1 <= 2.5));
    }
    bench::row("first frame after each scene load, draw calls, worst (no ads / ads)",
               std::to_string(no_ads.first_draw_calls) + " / " + std::to_string(with_ads.first_draw_calls),
               "-", "-", "<= 4", bench::met(no_ads.first_draw_calls <= 4 && with_ads.first_draw_calls <= 4));
    bench::row(
        "first frame after each scene load, overdraw, worst (no ads / ads)",
        bench::figure(no_ads.first_overdraw, "x") + " / " + bench::figure(with_ads.first_overdraw, "x"), "-",
        "-", "<= 2.5", bench::met(no_ads.first_overdraw <= 2.5 && with_ads.first_overdraw <= 2.5));
    for (int ads : {0, 1}) {
        const FrameAllocations& f = drawn[ads];
        std::string seeds_text =
            std::to_string(seeds[0]) + ", " + std::to_string(seeds[1]) + ", " + std::to_string(seeds[2]);
        std::string frames = std::to_string(f.frames[0] + f.frames[1]) + " frames";
        bench::row(std::string("heap allocations per frame, drawn autoplay, ") + (ads ? "ads" : "no ads") +
                       ", seeds " + seeds_text,
                   bench::figure(f.all_per_frame(), "/frame") + " (" + std::to_string(f.ours[0] + f.ours[1]) +
                       " in all)",
                   "0 floor", frames, "0", bench::met(f.all_per_frame() == 0));
        double driver = f.drawn_frames ? double(f.driver_drawing) / double(f.drawn_frames) : 0;
        bench::row(
            std::string("GL driver's allocations per frame while drawing, ") + (ads ? "ads" : "no ads"),
            bench::figure(driver, "/frame"), "-", frames, "not ours", "-");
        for (const auto& [where, n] : f.where)
            std::printf("allocations outside loads, drawn autoplay, %s: %s: %llu\n", ads ? "ads" : "no ads",
                        where.c_str(), static_cast<unsigned long long>(n));
    }

    // The whole game playing itself without pictures: its speed, and what the steps allocate.
    std::vector<double> speed;
    Probe* counted = nullptr;
    std::vector<std::unique_ptr<app::App>> keep;
    std::vector<std::unique_ptr<Probe>> probes;
    int last_scene = -1;
    for (int r = 0; r < std::max(3, repetitions / 2); ++r) {
        auto a = start_app(0, false);
        if (!a) return 1;
        auto probe = std::make_unique<Probe>(*a);
        auto start = Clock::now();
        int status = app::run_autoplay(*probe, false);
        double wall = micros_since(start) / 1e6;
        if (status != 0) {
            bench::row("whole-game autoplay", "did not get through", "-", "-", ">= 2000x", "NO");
            break;
        }
        speed.push_back(static_cast<double>(probe->frames) / 60.0 / wall);
        last_scene = a->world().scene_index();
        if (!counted) {
            counted = probe.get();
            probes.push_back(std::move(probe));
            keep.push_back(std::move(a));
        }
    }
    if (!speed.empty()) {
        double x = bench::median(speed);
        bench::row(
            "whole-game autoplay, menu to scene " + std::to_string(last_scene) + ": game time / wall time",
            bench::ratio_text(x), "1x real time", bench::ratio_text(x), ">= 2000x", bench::met(x >= 2000));
    }
    if (counted) {
        for (int down : {0, 1}) {
            double per = counted->allocations.per_frame(down);
            bench::row(std::string("heap allocations per frame, autoplay, finger ") + (down ? "down" : "up"),
                       bench::figure(per, "/frame"), "0 floor",
                       std::to_string(counted->allocations.frames[down]) + " frames", "0",
                       bench::met(per == 0));
        }
        for (const auto& [where, n] : counted->allocations.where)
            std::printf("allocations outside loads in %s: %llu\n", where.c_str(),
                        static_cast<unsigned long long>(n));
    }
    probes.clear();
    keep.clear();

    // Our side of the general engine's workloads (bench/engine_peer).
    {
        BareWorld w;
        add_tweens(*w.world, 500, {eng::TweenKind::Move});
        add_tweens(*w.world, 500, {eng::TweenKind::Scale});
        w.frame_us(1, 120);
        std::printf("OURS\ttweens\t%.3f\n", w.frame_us(repetitions, 200));
    }
    {
        BareWorld w;
        add_tweens(*w.world, 100, {eng::TweenKind::Move, eng::TweenKind::Rotate});
        w.frame_us(1, 120);
        std::printf("OURS\tsprites\t%.3f\n", w.frame_us(repetitions, 200));
    }

    // Touch routing does not carry the cost of last frame's touches.
    {
        double after_one = tap_after_touches(1, 201), after_many = tap_after_touches(64, 201);
        bench::row("touch routing, a tap after 64 objects were tapped", bench::figure(after_many, "us"),
                   bench::figure(after_one, "us") + " after 1", bench::ratio_text(after_many / after_one),
                   "<= 1.5x", bench::met(after_many / after_one <= 1.5));
    }

    // Scene loads cost per object alike, whatever the scene.
    {
        auto costs = load_costs(repetitions);
        const LoadCost* small = nullptr;
        const LoadCost* large = nullptr;
        for (const auto& c : costs) {
            std::printf("scene load %s: %zu objects, %.0f us, %.2f us per object\n", c.name.c_str(),
                        c.objects, c.us, c.us / c.objects);
            if (!small || c.objects < small->objects) small = &c;
            if (!large || c.objects > large->objects) large = &c;
        }
        if (small && large && small != large) {
            double a = large->us / large->objects, b = small->us / small->objects;
            bench::row("scene load per object, " + large->name + " (" + std::to_string(large->objects) +
                           ") against " + small->name + " (" + std::to_string(small->objects) + ")",
                       bench::figure(a, "us"), bench::figure(b, "us"), bench::ratio_text(a / b), "<= 2x",
                       bench::met(a / b <= 2));
        }
    }
    return 0;
}
