// One worker thread that runs jobs after a delay, the way a network answers
// some time after it was asked. Jobs run one at a time, in order of their due time.
// A browser page without threads has no worker: there pump(), called once a
// frame, runs the jobs that are due.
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

namespace game::ads {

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
    Courier();
    // Drops what has not run yet and joins the thread.
    ~Courier();
    Courier(const Courier&) = delete;
    Courier& operator=(const Courier&) = delete;

    void post_after(double seconds, CourierJob job);
    // Waits until every job due by now has run (tests); later ones may wait.
    void settle();
    // Runs the due jobs where there is no worker thread; nothing otherwise.
    void pump();

private:
    struct Job {
        std::chrono::steady_clock::time_point due;
        std::uint64_t sequence;
        CourierJob run;
    };
    void work();
    std::vector<Job>::iterator earliest();  // mutex_ held
    static constexpr bool kThreaded =
#ifdef __EMSCRIPTEN__
        false;
#else
        true;
#endif

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<Job> jobs_;
    std::uint64_t sequence_ = 0;
    bool running_job_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace game::ads
