// One worker thread that runs jobs after a delay, the way a network answers
// some time after it was asked. Jobs run one at a time, in order of their due time.
// A browser page without threads has no worker: there pump(), called once a
// frame, runs the jobs that are due.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace game::ads {

class Courier {
public:
    Courier();
    // Drops what has not run yet and joins the thread.
    ~Courier();
    Courier(const Courier&) = delete;
    Courier& operator=(const Courier&) = delete;

    void post_after(double seconds, std::function<void()> job);
    // Waits until every job due by now has run (tests); later ones may wait.
    void settle();
    // Runs the due jobs where there is no worker thread; nothing otherwise.
    void pump();

private:
    struct Job {
        std::chrono::steady_clock::time_point due;
        std::uint64_t sequence;
        std::function<void()> run;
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
