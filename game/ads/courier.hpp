// One worker thread that runs jobs after a delay, the way a network answers
// some time after it was asked. Jobs run one at a time, in order of their due time.
// A browser page without threads has no worker: there frame(), called once a
// frame, runs the jobs that are due.
//
// The delays are counted on one of two clocks. The wall clock is a phone's:
// answers come when they come, whatever the frames do. The frame clock moves
// on by one fixed 1/60 s step at each frame(), and frame() waits until the
// worker has run what fell due: a run without a window gets the same answers
// at the same frames on every machine, and still from the worker thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/time.hpp"

namespace game::ads {

enum class CourierClock { Wall, Frames };

// A job the courier keeps until it is due: the callable lives inside it, not
// on the heap, so asking a network for an ad in the middle of a frame does not
// allocate. A job too big for its room does not compile.
class CourierJob {
public:
    static constexpr std::size_t kRoom = 128;

    CourierJob() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, CourierJob>>>
    CourierJob(F&& f) {
        using T = std::decay_t<F>;
        static_assert(sizeof(T) <= kRoom && alignof(T) <= alignof(std::max_align_t),
                      "a courier job must fit its room: capture less");
        new (room_) T(std::forward<F>(f));
        kind_ = &kind_of<T>;
    }
    CourierJob(CourierJob&& o) noexcept { take(o); }
    CourierJob& operator=(CourierJob&& o) noexcept {
        if (this != &o) {
            reset();
            take(o);
        }
        return *this;
    }
    CourierJob(const CourierJob&) = delete;
    CourierJob& operator=(const CourierJob&) = delete;
    ~CourierJob() { reset(); }

    explicit operator bool() const { return kind_ != nullptr; }
    void operator()() { kind_->run(room_); }

private:
    struct Kind {
        void (*run)(void*);
        void (*move_to)(void* from, void* to);  // and ends the one moved from
        void (*end)(void*);
    };
    template <class T>
    static constexpr Kind kind_of = {
        [](void* f) { (*static_cast<T*>(f))(); },
        [](void* from, void* to) {
            new (to) T(std::move(*static_cast<T*>(from)));
            static_cast<T*>(from)->~T();
        },
        [](void* f) { static_cast<T*>(f)->~T(); },
    };
    void take(CourierJob& o) noexcept {
        if (!o.kind_) return;
        o.kind_->move_to(o.room_, room_);
        kind_ = std::exchange(o.kind_, nullptr);
    }
    void reset() noexcept {
        if (kind_) std::exchange(kind_, nullptr)->end(room_);
    }

    const Kind* kind_ = nullptr;
    alignas(std::max_align_t) std::byte room_[kRoom];
};

class Courier {
public:
    explicit Courier(CourierClock clock = CourierClock::Wall);
    // Drops what has not run yet and joins the thread.
    ~Courier();
    Courier(const Courier&) = delete;
    Courier& operator=(const Courier&) = delete;

    void post_after(double seconds, CourierJob job);
    // Waits until every job due by now has run (tests); later ones may wait.
    void settle();
    // The start of a frame, on the frame thread. On the frame clock: one step
    // on, and back once every job due by then that was posted before this call
    // has run (one posted while a job runs waits for the next frame). On the
    // wall clock: runs the due jobs where there is no worker thread.
    void frame();
    CourierClock clock() const { return clock_; }

private:
    struct Job {
        eng::Ticks due;  // on this courier's clock
        std::uint64_t sequence;
        CourierJob run;
    };
    void work();
    eng::Ticks now() const;                                   // mutex_ held
    bool runnable(const Job& job, eng::Ticks at) const;       // mutex_ held
    std::vector<Job>::iterator next_runnable(eng::Ticks at);  // mutex_ held
    std::vector<Job>::iterator earliest();                    // mutex_ held
    bool idle(eng::Ticks at) const;                           // mutex_ held
    // Runs the jobs that may run now on this thread (no worker thread).
    void run_here();
    static constexpr bool kThreaded =
#ifdef __EMSCRIPTEN__
        false;
#else
        true;
#endif

    const CourierClock clock_;
    const std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<Job> jobs_;
    std::uint64_t sequence_ = 0;
    std::int64_t frames_ = 0;            // frame clock: steps so far
    std::uint64_t released_before_ = 0;  // frame clock: jobs posted before the last step may run
    bool running_job_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace game::ads
