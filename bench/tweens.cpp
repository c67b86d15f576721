// The cost of one frame's tween step per active tween, ours beside tweeny on the
// same workload: 100, 1,000 and 10,000 ping-pong tweens of mixed kinds and
// easings on free-standing scene objects, stepped by 1/60 s. Also counts heap
// allocations per frame in steady state, and ends with a summary table of
// medians and ratios.
#include <benchmark/benchmark.h>
#include <tweeny.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.hpp"
#include "engine/random.hpp"
#include "engine/scene_object.hpp"
#include "engine/tween.hpp"
#include "rows.hpp"

namespace {

using eng::Easing;
using eng::SceneObject;
using eng::TweenKind;
using Tweeny3 = tweeny::tween<float, float, float>;

// The tweeny and floor workloads step by this constant, while ours passes a frame number to
// eng::fixed_frame_time, so both must mean the same frame length for the figures to be comparable.
constexpr double kFrameSeconds = 1.0 / 60;

// --- the shared workload ---------------------------------------------------------

// One easing on both sides: ours by enum, tweeny's as the matching functor.
using Tweeny1 = tweeny::tween<float>;
struct EasingPair {
    Easing ours;
    void (*apply_tweeny)(Tweeny3&);
    void (*apply_tweeny_one)(Tweeny1&);
};
#define GARAGE_TWEENY_EASING(ours, theirs)                               \
    {                                                                    \
        Easing::ours, [](Tweeny3& t) { t.via(tweeny::easing::theirs); }, \
            [](Tweeny1& t) { t.via(tweeny::easing::theirs); }            \
    }
const EasingPair kEasings[] = {
    GARAGE_TWEENY_EASING(OutExpo, exponentialOut), GARAGE_TWEENY_EASING(InOutSine, sinusoidalInOut),
    GARAGE_TWEENY_EASING(OutElastic, elasticOut),  GARAGE_TWEENY_EASING(OutBounce, bounceOut),
    GARAGE_TWEENY_EASING(OutBack, backOut),        GARAGE_TWEENY_EASING(InOutQuad, quadraticInOut),
    GARAGE_TWEENY_EASING(Linear, linear),
};
#undef GARAGE_TWEENY_EASING
constexpr int kEasingCount = sizeof(kEasings) / sizeof(kEasings[0]);

// A tween described without reference to any library. Each workload translates the same Job into
// its own form, which keeps the comparison like for like.
struct Job {
    TweenKind kind;
    const EasingPair* easing;
    float seconds;
    eng::Vec3 target;
};

// Tween i of the workload: kinds cycle move/scale/rotate, easings and lengths vary independently.
Job job(int i) {
    // Worked example, i = 100: 100 % 3 = 1 gives Scale; 100 % 97 = 3 gives k = 0.031 and a target
    // of about {0.531, 1.469, 1}; 33 % 7 = 5 gives InOutQuad; 100 % 7 = 2 gives 1.0 s.
    const TweenKind kinds[] = {TweenKind::Move, TweenKind::Scale, TweenKind::Rotate};
    TweenKind kind = kinds[i % 3];
    // k runs from 0 to 96/97 and never reaches 1, so rotation targets, for instance, run from -720
    // to just under 720 degrees.
    float k = static_cast<float>(i % 97) / 97.0f;
    eng::Vec3 target = kind == TweenKind::Move    ? eng::Vec3{-4.5f + 9 * k, 2.5f - 5 * k, 0}
                       : kind == TweenKind::Scale ? eng::Vec3{0.5f + k, 1.5f - k, 1}
                                                  : eng::Vec3{0, 0, -720 + 1440 * k};
    // Dividing i by 3 gives three neighbouring tweens, one of each kind, the same easing. Lengths
    // run from 0.5 to 2.0 s and are never zero, which the divisions by the length in the other
    // workloads rely on.
    return {kind, &kEasings[(i / 3) % kEasingCount], 0.5f + 0.25f * static_cast<float>(i % 7), target};
}

// The value a tween of that kind drives, for the sides that write it themselves.
eng::Vec3& property(SceneObject& o, TweenKind kind) {
    // Returns a reference into the object, so callers can both read the start value and write the
    // new one. A kind other than Move or Scale falls through to rotation.
    return kind == TweenKind::Move ? o.position : kind == TweenKind::Scale ? o.scale : o.rotation;
}

// The objects are held by pointer so that their addresses stay put when the vector is moved into a
// workload; the tweens keep raw pointers to them.
std::vector<std::unique_ptr<SceneObject>> make_objects(int n) {
    std::vector<std::unique_ptr<SceneObject>> objects;
    objects.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        objects.push_back(
            std::make_unique<SceneObject>(nullptr, "object", static_cast<std::uint64_t>(i + 1)));
    return objects;
}

// --- ours --------------------------------------------------------------------------

struct NoCompletions : eng::TweenCompletionSink {
    void tween_completed(eng::Behaviour*, const std::string&) override {}
};

// Members are built in declaration order, so random has to stay ahead of tweens, which is
// constructed from it. The fixed seed gives every run the same starting state.
struct OurWorkload {
    eng::Random random{1};
    eng::TweenSystem tweens{random};
    NoCompletions sink;
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::int64_t frame = 0;

    explicit OurWorkload(int n) : objects(make_objects(n)) {
        tweens.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            Job j = job(i);
            eng::TweenRequest r;
            r.kind = j.kind;
            r.target = j.target;
            r.time = j.seconds;
            r.easing = j.easing->ours;
            r.loop = eng::LoopMode::PingPong;
            tweens.request(*objects[static_cast<std::size_t>(i)], nullptr, r, 0);
        }
    }
    void step() {
        // Counted up before use, so the first step is frame 1.
        ++frame;
        tweens.advance(eng::fixed_frame_time(frame), sink);
    }
};

// --- tweeny ------------------------------------------------------------------------

struct TweenyTween {
    Tweeny3 tween;
    SceneObject* object;
    TweenKind kind;
    float step;  // progress per frame
    float direction = 1;
};

struct TweenyWorkload {
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<TweenyTween> tweens;

    explicit TweenyWorkload(int n) : objects(make_objects(n)) {
        tweens.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            Job j = job(i);
            SceneObject* o = objects[static_cast<std::size_t>(i)].get();
            // Copied before any step runs, because stepping overwrites this same property.
            eng::Vec3 from = property(*o, j.kind);
            Tweeny3 t = tweeny::from(from.x, from.y, from.z).to(j.target.x, j.target.y, j.target.z);
            // tweeny takes whole milliseconds. The lengths are multiples of 0.25 s, so nothing is
            // lost in the cast: 0.75 s becomes 750.
            t.during(static_cast<std::uint32_t>(j.seconds * 1000));
            j.easing->apply_tweeny(t);
            tweens.push_back({std::move(t), o, j.kind, static_cast<float>(kFrameSeconds / j.seconds)});
        }
    }
    void step() {
        for (TweenyTween& t : tweens) {
            // The float argument selects tweeny's step by fraction of the whole, not the integer
            // overload that steps by time. A negative direction runs the tween backwards.
            const auto& v = t.tween.step(t.step * t.direction);
            property(*t.object, t.kind) = {v[0], v[1], v[2]};
            // Back and forth, like our ping-pong.
            float p = t.tween.progress();
            // tweeny keeps progress within 0 to 1, so the ends are reached exactly. The turn takes
            // effect on the next frame; between the ends the direction is left alone.
            if (p >= 1)
                t.direction = -1;
            else if (p <= 0)
                t.direction = 1;
        }
    }
};

// --- the floor ----------------------------------------------------------------------
// The least a tween step can be: start, end, length and an easing function
// pointer, stepped in a loop and written to the same kind of object.

struct PlainTween {
    eng::Vec3 start, end;
    float duration;
    float elapsed = 0;
    float direction = 1;
    // Looked up once in the constructor, so a step pays only for the call through the pointer.
    eng::EasingFunction ease;
    SceneObject* object;
    TweenKind kind;
};

struct FloorWorkload {
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<PlainTween> tweens;

    explicit FloorWorkload(int n) : objects(make_objects(n)) {
        tweens.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            Job j = job(i);
            SceneObject* o = objects[static_cast<std::size_t>(i)].get();
            eng::Vec3 from = property(*o, j.kind);
            tweens.push_back(
                {from, j.target, j.seconds, 0, 1, eng::easing_function(j.easing->ours), o, j.kind});
        }
    }
    void step() {
        for (PlainTween& t : tweens) {
            t.elapsed += static_cast<float>(kFrameSeconds) * t.direction;
            if (t.elapsed >= t.duration) {
                t.elapsed = t.duration;
                t.direction = -1;
            } else if (t.elapsed <= 0) {
                t.elapsed = 0;
                t.direction = 1;
            }
            float e = t.ease(t.elapsed / t.duration);
            property(*t.object, t.kind) = {t.start.x + (t.end.x - t.start.x) * e,
                                           t.start.y + (t.end.y - t.start.y) * e,
                                           t.start.z + (t.end.z - t.start.z) * e};
        }
    }
};

// The strict floor: the same, with the step per frame worked out beforehand
// (progress advances by an addition, no division, no branch on the kind) and
// the value written through a pointer found once.
struct StrictTween {
    eng::Vec3 start, delta;
    float progress = 0;
    float step;  // progress per frame, negative on the way back
    eng::EasingFunction ease;
    eng::Vec3* value;
};

struct StrictFloorWorkload {
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<StrictTween> tweens;

    explicit StrictFloorWorkload(int n) : objects(make_objects(n)) {
        tweens.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            Job j = job(i);
            eng::Vec3* value = &property(*objects[static_cast<std::size_t>(i)], j.kind);
            eng::Vec3 from = *value;
            tweens.push_back({from,
                              {j.target.x - from.x, j.target.y - from.y, j.target.z - from.z},
                              0,
                              static_cast<float>(kFrameSeconds / j.seconds),
                              eng::easing_function(j.easing->ours),
                              value});
        }
    }
    void step() {
        for (StrictTween& t : tweens) {
            t.progress += t.step;
            if (t.progress >= 1) {
                t.progress = 1;
                t.step = -t.step;
            } else if (t.progress <= 0) {
                t.progress = 0;
                t.step = -t.step;
            }
            float e = t.ease(t.progress);
            *t.value = {t.start.x + t.delta.x * e, t.start.y + t.delta.y * e, t.start.z + t.delta.z * e};
        }
    }
};

// tweeny used the cheap way: one eased progress (a tween of one float from 0
// to 1) mixed into the three components, instead of easing each of them.
struct TweenyCheapTween {
    tweeny::tween<float> tween;
    eng::Vec3 start, delta;
    eng::Vec3* value;
    float step;  // progress per frame
    float direction = 1;
};

struct TweenyCheapWorkload {
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<TweenyCheapTween> tweens;

    explicit TweenyCheapWorkload(int n) : objects(make_objects(n)) {
        tweens.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            Job j = job(i);
            eng::Vec3* value = &property(*objects[static_cast<std::size_t>(i)], j.kind);
            eng::Vec3 from = *value;
            tweeny::tween<float> t = tweeny::from(0.0f).to(1.0f);
            t.during(static_cast<std::uint32_t>(j.seconds * 1000));
            j.easing->apply_tweeny_one(t);
            tweens.push_back({std::move(t),
                              from,
                              {j.target.x - from.x, j.target.y - from.y, j.target.z - from.z},
                              value,
                              static_cast<float>(kFrameSeconds / j.seconds)});
        }
    }
    void step() {
        for (TweenyCheapTween& t : tweens) {
            float e = t.tween.step(t.step * t.direction);
            *t.value = {t.start.x + t.delta.x * e, t.start.y + t.delta.y * e, t.start.z + t.delta.z * e};
            float p = t.tween.progress();
            if (p >= 1)
                t.direction = -1;
            else if (p <= 0)
                t.direction = 1;
        }
    }
};

// --- benchmarks --------------------------------------------------------------------

constexpr int kWarmUpFrames = 120;

// Workload must be constructible from a tween count and have step(). The library may call this
// several times while it settles on an iteration count, and each call builds a fresh workload.
template <class Workload>
void run_frames(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Workload w(n);
    // 120 frames are 2 s, one full leg of the longest tween, so first-time work is done before
    // timing and counting begin.
    for (int i = 0; i < kWarmUpFrames; ++i) w.step();
    std::uint64_t allocations = bench::allocations();
    for (auto _ : state) {
        w.step();
        // Makes the compiler treat the written properties as observed, so it cannot drop the
        // stores.
        benchmark::ClobberMemory();
    }
    // Taken before the counters below are set, because adding entries to that map allocates too.
    allocations = bench::allocations() - allocations;
    // per_tween is elapsed time / (n * iterations): 1,000 tweens at 20 us a frame give 20 ns. The
    // summary table does not use this counter; it divides the reported frame time itself.
    state.counters["tweens"] = n;
    // Seconds per tween per frame; printed as e.g. "21.3n" (nanoseconds).
    state.counters["per_tween"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// Heap allocations per frame over a long steady run, measured apart from the timing.
template <class Workload>
double allocations_per_frame(int n, int frames) {
    Workload w(n);
    for (int i = 0; i < kWarmUpFrames; ++i) w.step();
    std::uint64_t before = bench::allocations();
    for (int i = 0; i < frames; ++i) w.step();
    return static_cast<double>(bench::allocations() - before) / frames;
}

// The time of one tween start that replaces the running tween of its kind on
// its object, among n running tweens: finding the one it replaces does not
// look through the others. Median over batches of starts on different objects,
// each batch followed by an (untimed) step.
double ns_per_start(int n) {
    using Clock = std::chrono::steady_clock;
    OurWorkload w(n);
    w.step();
    constexpr int kBatch = 100, kBatches = 41;
    std::vector<double> ns;
    int next = 0;
    for (int b = 0; b < kBatches; ++b) {
        auto start = Clock::now();
        for (int k = 0; k < kBatch; ++k, next = (next + 7) % n) {
            Job j = job(next);
            eng::TweenRequest r;
            r.kind = j.kind;
            r.target = j.target;
            r.time = j.seconds + 0.25f * static_cast<float>(b % 2);  // not the same as the running one
            r.easing = j.easing->ours;
            r.loop = eng::LoopMode::PingPong;
            w.tweens.request(*w.objects[static_cast<std::size_t>(next)], nullptr, r,
                             eng::fixed_frame_time(w.frame));
        }
        ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kBatch);
        w.step();
    }
    return bench::median(ns);
}

// Passes everything to the console and keeps the time per frame of each
// benchmark: the median when repetitions give one, else the single run.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    // Holds the time of a whole frame; print_summary divides it by the tween count.
    std::map<std::string, std::map<int, double>> ns_per_frame;  // side -> tweens -> ns

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            // Of the aggregates only the median is kept; mean, deviation and the like would
            // otherwise land in the same slot.
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            int n = std::stoi(r.run_name.args);
            auto& slot = ns_per_frame[r.run_name.function_name];
            // A plain run fills only an empty slot, while a median always overwrites. With
            // repetitions, the first one is stored and then replaced once the median arrives.
            if (median || !slot.count(n)) slot[n] = r.GetAdjustedRealTime();
        }
    }
};

// Used both to register the benchmarks and to look up their results. Keep it ascending from 100 to
// 10,000: the closing linearity row compares the first size with the last under those names.
const int kSizes[] = {100, 1000, 10000};

void print_summary(const SummaryReporter& reporter) {
    auto find = [&](const char* side, int n) {
        auto s = reporter.ns_per_frame.find(side);
        if (s == reporter.ns_per_frame.end()) return -1.0;
        auto v = s->second.find(n);
        return v == s->second.end() ? -1.0 : v->second / n;
    };
    constexpr int kAllocationFrames = 1000;
    std::printf("\nTween step, ns per active tween per frame (real time; the median when repeated)\n");
    std::printf("%8s %8s %8s %8s %8s %8s %10s %10s %10s %10s %8s\n", "tweens", "ours", "floor", "strict",
                "tweeny", "cheap", "/floor", "/strict", "/tweeny", "/cheap", "allocs");
    double first = -1, last = -1;
    for (int n : kSizes) {
        double ours = find("tweens/ours", n), plain = find("tweens/floor", n),
               strict = find("tweens/floor_strict", n), theirs = find("tweens/tweeny", n),
               cheap = find("tweens/tweeny_cheap", n);
        double ours_allocs = allocations_per_frame<OurWorkload>(n, kAllocationFrames);
        std::printf("%8d %8.2f %8.2f %8.2f %8.2f %8.2f %10.3f %10.3f %10.3f %10.3f %8.3f\n", n, ours, plain,
                    strict, theirs, cheap, ours / plain, ours / strict, ours / theirs, ours / cheap,
                    ours_allocs);
        if (ours < 0) continue;
        if (first < 0) first = ours;
        last = ours;
        std::string size = std::to_string(n);
        std::string what = "tween step, " + size + " tweens, per tween";
        // The strict aims hold from a thousand tweens up, where the step's cost is what counts.
        bool aimed = n >= 1000;
        if (plain > 0)
            bench::row(what, bench::figure(ours, "ns"), bench::figure(plain, "ns") + " floor",
                       bench::ratio_text(ours / plain), "<= 1.3x", bench::met(ours / plain <= 1.3));
        if (strict > 0)
            bench::row(what, bench::figure(ours, "ns"), bench::figure(strict, "ns") + " floor_strict",
                       bench::ratio_text(ours / strict), aimed ? "<= 1.15x" : "-",
                       aimed ? bench::met(ours / strict <= 1.15) : "-");
        if (theirs > 0)
            bench::row(what, bench::figure(ours, "ns"), bench::figure(theirs, "ns") + " tweeny",
                       bench::ratio_text(ours / theirs), "peer", "-");
        if (cheap > 0)
            bench::row(what, bench::figure(ours, "ns"), bench::figure(cheap, "ns") + " tweeny_cheap",
                       bench::ratio_text(ours / cheap), aimed ? "<= 0.30x" : "peer",
                       aimed ? bench::met(ours / cheap <= 0.30) : "-");
        bench::row("tween step, " + size + " tweens, heap allocations", bench::figure(ours_allocs, "/frame"),
                   "0 floor", "-", "0", bench::met(ours_allocs == 0));
    }
    std::printf("(allocations counted over %d frames after %d warm-up frames)\n", kAllocationFrames,
                kWarmUpFrames);
    double start_few = ns_per_start(100), start_many = ns_per_start(10000);
    std::printf("tween start replacing a running one: %.1f ns among 100, %.1f ns among 10,000\n", start_few,
                start_many);
    bench::row("tween start among 10,000 running, against among 100", bench::figure(start_many, "ns"),
               bench::figure(start_few, "ns"), bench::ratio_text(start_many / start_few), "<= 1.5x (O(1))",
               bench::met(start_many / start_few <= 1.5));
    // Linear in the count: the cost per tween stays the same from 100 to 10,000.
    if (first > 0 && last > 0)
        bench::row("tween step per tween, 10,000 against 100", bench::figure(last, "ns"),
                   bench::figure(first, "ns"), bench::ratio_text(last / first), "<= 1.5x (linear)",
                   bench::met(last / first <= 1.5));
}

}  // namespace

int main(int argc, char** argv) {
    auto* ours = benchmark::RegisterBenchmark("tweens/ours", run_frames<OurWorkload>);
    auto* theirs = benchmark::RegisterBenchmark("tweens/tweeny", run_frames<TweenyWorkload>);
    auto* plain = benchmark::RegisterBenchmark("tweens/floor", run_frames<FloorWorkload>);
    auto* strict = benchmark::RegisterBenchmark("tweens/floor_strict", run_frames<StrictFloorWorkload>);
    auto* cheap = benchmark::RegisterBenchmark("tweens/tweeny_cheap", run_frames<TweenyCheapWorkload>);
    for (auto* b : {ours, theirs, plain, strict, cheap}) {
        for (int n : kSizes) b->Arg(n);
        b->Unit(benchmark::kNanosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Our reporter replaces the default console one, so pick colour the way it would.
    SummaryReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_summary(reporter);
    benchmark::Shutdown();
    return 0;
}
