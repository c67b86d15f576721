// The monkey: random taps, drags and fingers all over the screen across every
// scene of the scene table (ones without content too) and many scene loads.
// Nothing may crash, and every scene still plays afterwards. Its own binary,
// so that a soak can give it more frames and another seed:
//   monkey_tests [--frames=N] [--seed=N] [--loads=N] [gtest options]
#include <gtest/gtest.h>

#include <charconv>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdio>
#include <map>
#include <set>
#include <string_view>

#include "engine/random.hpp"
#include "engine/renderer.hpp"
#include "game/core/scene_table.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

struct MonkeyOptions {
    std::int64_t frames = 6000;  // the short run of every `make test`
    std::uint64_t seed = 20261223;
    int loads = 100;  // scene loads of the memory check
};
MonkeyOptions options;

// Bytes the allocator has handed out and not had back (0 where it cannot say).
// The resident size is shown too, but it also holds what the allocator and the
// GL driver keep after it is freed, so the check is on this.
long long heap_in_use() {
#if defined(__GLIBC__)
    struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
#else
    return 0;
#endif
}

// Resident memory of the process in KiB, from /proc (0 where there is none).
long resident_kib() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

std::vector<int> scenes_with_content() {
    std::vector<int> out;
    for (const SceneEntry& s : kScenes)
        if (!s.content.empty()) out.push_back(s.index);
    return out;
}

TEST(Monkey, RandomTouchesAndSceneLoadsNeverBreakTheGame) {
    const std::vector<int> existing = scenes_with_content();
    const std::set<int> playable(existing.begin(), existing.end());
    const int table_size = static_cast<int>(std::size(kScenes));
    Harness h(0);
    eng::Random dice(options.seed);
    using Kind = platform::PointerEvent::Kind;
    const auto& cam = h.world->camera();
    bool down[3] = {false, false, false};
    std::int64_t downs = 0, moves = 0, ups = 0, asked = 0;
    std::map<int, std::int64_t> loads_per_scene;
    std::uint64_t loads_seen = h.world->scene_loads();
    for (std::int64_t frame = 0; frame < options.frames; ++frame) {
        std::vector<platform::PointerEvent> events;
        for (int f = 0; f < 3; ++f) {
            if (dice.unit() > 0.3f) continue;
            // Now and then a finger well off the screen: a drag that leaves it.
            float margin = dice.unit() < 0.05f ? 400.0f : 0.0f;
            float x = dice.range(-margin, static_cast<float>(cam.screen_width) + margin);
            float y = dice.range(-margin, static_cast<float>(cam.screen_height) + margin);
            Kind kind = !down[f] ? Kind::Down : (dice.unit() < 0.5f ? Kind::Move : Kind::Up);
            down[f] = kind != Kind::Up;
            (kind == Kind::Down ? downs : kind == Kind::Move ? moves : ups)++;
            events.push_back({kind, f, x, y});
        }
        if (dice.unit() < 0.004f) h.world->set_multi_touch(dice.unit() < 0.5f);
        if (dice.unit() < 0.01f) {
            // Any index of the table, with content or not yet, and now and then one beyond it.
            h.world->load_scene(static_cast<int>(dice.range(0, table_size + 0.99f)));
            ++asked;
        }
        h.frame(events);
        if (h.world->scene_loads() != loads_seen) {
            loads_seen = h.world->scene_loads();
            ++loads_per_scene[h.world->scene_index()];
        }
        ASSERT_TRUE(playable.count(h.world->scene_index()))
            << "frame " << frame << ": " << h.world->scene_index();
    }
    std::printf(
        "monkey: seed %llu, %lld frames, %lld pointer events (%lld downs, %lld moves, %lld ups), "
        "%lld loads asked, %llu scene loads:",
        static_cast<unsigned long long>(options.seed), static_cast<long long>(options.frames),
        static_cast<long long>(downs + moves + ups), static_cast<long long>(downs),
        static_cast<long long>(moves), static_cast<long long>(ups), static_cast<long long>(asked),
        static_cast<unsigned long long>(h.world->scene_loads()));
    for (auto [scene, n] : loads_per_scene) std::printf(" scene %d x%lld", scene, static_cast<long long>(n));
    std::printf("\n");
    if (options.frames >= 6000) {
        EXPECT_GT(h.world->scene_loads(), 5u);
        EXPECT_EQ(loads_per_scene.size(), existing.size()) << "every scene that exists was loaded";
    }
    // The scenes still play from the start after all that.
    h.world->load_scene(1);
    h.frame();
    h.wait(13.5);
    EXPECT_EQ(h.obj("indication").sprite->alpha, 1);
    EXPECT_EQ(h.count_named("music"), 1);
    h.world->load_scene(2);
    h.frame();
    h.wait(6);
    EXPECT_NEAR(h.obj("pipe").position.x, -2.18f, 1e-4) << "the repair scene's pipe has come in";
    h.world->load_scene(3);
    h.frame();
    h.wait(5);
    EXPECT_EQ(h.obj("indication1").sprite->alpha, 1);
}

// What a scene holds comes back when the scene goes: after many loads of
// every scene, drawn and played a little each time, the live objects, the GL
// textures and the sound buffers are what they were after the first round.
TEST(Monkey, ObjectsTexturesAndSoundsReturnToTheirBaselineAfterManyLoads) {
    const std::vector<int> existing = scenes_with_content();
    Harness h(existing.front(), true);
    ASSERT_TRUE(h.platform->can_render()) << "no offscreen GL context";
    eng::Renderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.init(error)) << error;
    struct Held {
        std::size_t objects, textures, sounds;
        bool operator==(const Held&) const = default;
    };
    auto visit = [&](int scene) {
        EXPECT_TRUE(h.world->load_scene_now(scene, &error)) << error;
        for (int i = 0; i < 3; ++i) {
            h.frame();
            h.world->render(renderer, h.world->camera());
            h.platform->present();
        }
        return Held{h.world->objects().size(), renderer.texture_count(), h.platform->audio().sound_count()};
    };
    // Two rounds fill every cache once (atlas pages, texts, sounds); the second is the baseline.
    std::map<int, Held> baseline;
    for (int round = 0; round < 2; ++round)
        for (int s : existing) baseline[s] = visit(s);
    Held start = baseline[existing.front()];
    long rss_start = resident_kib();
    long long heap_start = heap_in_use();

    eng::Random dice(options.seed);
    for (int i = 0; i < options.loads; ++i) {
        int s =
            existing[static_cast<std::size_t>(dice.range(0, static_cast<float>(existing.size()) - 0.01f))];
        Held now = visit(s);
        ASSERT_EQ(now.objects, baseline[s].objects) << "load " << i << " of scene " << s;
        ASSERT_LE(now.textures, baseline[s].textures) << "load " << i << " of scene " << s;
        ASSERT_EQ(now.sounds, baseline[s].sounds) << "load " << i << " of scene " << s;
    }
    Held end = visit(existing.front());
    EXPECT_EQ(end, start);
    long rss_end = resident_kib();
    long long heap_end = heap_in_use();
    std::printf("memory: %d loads; objects %zu -> %zu, textures %zu -> %zu, sound buffers %zu -> %zu, ",
                options.loads, start.objects, end.objects, start.textures, end.textures, start.sounds,
                end.sounds);
#if !defined(__SANITIZE_ADDRESS__)
    // What the game and the driver hold is what they held: a megabyte of slack
    // over all the loads (a thousand in `make soak`), far less than one scene's pages.
    if (heap_start > 0) {
        EXPECT_LT(heap_end - heap_start, 1 << 20) << "bytes more in use after the loads";
    }
    std::printf("heap in use %lld KiB -> %lld KiB, resident %ld KiB -> %ld KiB\n", heap_start >> 10,
                heap_end >> 10, rss_start, rss_end);
#else
    // ASan's allocator answers for itself: the heap is measured in the release build (make soak).
    (void)heap_start, (void)heap_end;
    std::printf("heap not measured under ASan, resident %ld KiB -> %ld KiB\n", rss_start, rss_end);
#endif
}

template <class T>
bool option_value(std::string_view arg, std::string_view name, T& out) {
    if (arg.substr(0, name.size()) != name) return false;
    std::string_view v = arg.substr(name.size());
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc() || end != v.data() + v.size()) {
        std::fprintf(stderr, "monkey_tests: bad value in %.*s\n", static_cast<int>(arg.size()), arg.data());
        std::exit(2);
    }
    return true;
}

}  // namespace
}  // namespace game::testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);  // takes its own --gtest_* options out
    auto& o = game::testing::options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!game::testing::option_value(arg, "--frames=", o.frames) &&
            !game::testing::option_value(arg, "--seed=", o.seed) &&
            !game::testing::option_value(arg, "--loads=", o.loads)) {
            std::fprintf(stderr, "monkey_tests: unknown option %s (--frames=N --seed=N --loads=N)\n",
                         argv[i]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
