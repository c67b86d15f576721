/*
 * Keeps a list of delayed jobs under mutex_ and runs each one outside the lock once it is due, so
 * a job may post further jobs. With a thread, work() sleeps on wake_ until the earliest job is due
 * or post_after changes the list; without one, pump() does the running. idle_ wakes settle() each
 * time the worker comes back to the list.
 */
#include "game/ads/courier.hpp"

#include <algorithm>

namespace game::ads {

// Room for the answers of a busy scene's requests up front, so posting one does not grow the list.
Courier::Courier() {
    jobs_.reserve(32);
    if (kThreaded) thread_ = std::thread([this] { work(); });
}

Courier::~Courier() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Courier::post_after(double seconds, CourierJob job) {
    auto due =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(seconds));
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back({due, sequence_++, std::move(job)});
    }
    wake_.notify_all();
}

void Courier::settle() {
    if (!kThreaded) return pump();
    auto now = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] {
        // Measured against the moment settle() was called, so jobs that running jobs post with a
        // later due time do not prolong the wait.
        bool due = std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.due <= now; });
        return (!due && !running_job_) || stopping_;
    });
}

std::vector<Courier::Job>::iterator Courier::earliest() {
    return std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
        // Equal due times fall back to posting order: sequence 3 runs before sequence 4.
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
}

void Courier::pump() {
    if (kThreaded) return;
    for (;;) {
        CourierJob run;
        {
            std::lock_guard lock(mutex_);
            auto now = std::chrono::steady_clock::now();
            auto next = earliest();
            if (next == jobs_.end() || next->due > now) return;
            run = std::move(next->run);
            jobs_.erase(next);
        }
        run();
    }
}

void Courier::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) return;
        idle_.notify_all();
        if (jobs_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto next = earliest();
        if (next->due > std::chrono::steady_clock::now()) {
            auto due = next->due;  // a copy: the list may grow while this thread waits
            wake_.wait_until(lock, due);
            continue;
        }
        CourierJob run = std::move(next->run);
        jobs_.erase(next);
        // The job has left the list but is not done yet; without this flag settle() would return
        // while it still runs.
        running_job_ = true;
        lock.unlock();
        run();
        lock.lock();
        running_job_ = false;
    }
}

}  // namespace game::ads
