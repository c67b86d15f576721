/*
 * Keeps delayed jobs in an unsorted list and runs them one at a time, picking the earliest due
 * among those that may run and, at equal times, the first posted. post_after() stamps each job
 * with a due time and a sequence number; work() on the worker thread, or run_here() on the
 * caller's where there is none, moves it out and calls it with mutex_ released, so a job may post
 * another. wake_ rouses the worker, and idle_ makes settle() look again.
 */
#include "game/ads/courier.hpp"

#include <algorithm>

namespace game::ads {

// Room for the answers of a busy scene's requests up front, so posting one does not grow the list.
Courier::Courier(CourierClock clock) : clock_(clock) {
    jobs_.reserve(32);
    if (kThreaded) thread_ = std::thread([this] { work(); });
}

Courier::~Courier() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // A job already running is not cut short: the join below waits for it, so what it uses
        // must live until then.
        jobs_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

eng::Ticks Courier::now() const {
    if (clock_ == CourierClock::Frames) return eng::fixed_frame_time(frames_);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - epoch_)
        .count();
}

bool Courier::runnable(const Job& job, eng::Ticks at) const {
    // If sequence_ is 7 when frame() is called, jobs 0 to 6 may run; one they post with no delay
    // gets 7 and waits for the next frame.
    if (clock_ == CourierClock::Frames) return job.sequence < released_before_ && eng::is_due(job.due, at);
    return job.due <= at;
}

void Courier::post_after(double seconds, CourierJob job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back({now() + eng::to_ticks(std::max(0.0, seconds)), sequence_++, std::move(job)});
    }
    // The frame clock's worker has nothing to do before the next step.
    if (clock_ == CourierClock::Wall) wake_.notify_all();
}

std::vector<Courier::Job>::iterator Courier::earliest() {
    return std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
}

std::vector<Courier::Job>::iterator Courier::next_runnable(eng::Ticks at) {
    auto best = jobs_.end();
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
        if (!runnable(*it, at)) continue;
        if (best == jobs_.end() || it->due < best->due ||
            (it->due == best->due && it->sequence < best->sequence))
            best = it;
    }
    return best;
}

bool Courier::idle(eng::Ticks at) const {
    if (running_job_) return false;
    return std::none_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return runnable(j, at); });
}

void Courier::settle() {
    if (!kThreaded) return run_here();
    std::unique_lock lock(mutex_);
    // Read once, so jobs falling due during the wait do not prolong it. A job must not call this
    // on the worker: it would wait for itself.
    eng::Ticks at = now();
    idle_.wait(lock, [&] { return idle(at) || stopping_; });
}

void Courier::frame() {
    if (clock_ == CourierClock::Frames) {
        {
            std::lock_guard lock(mutex_);
            ++frames_;
            released_before_ = sequence_;
        }
        wake_.notify_all();
    }
    if (!kThreaded) return run_here();
    if (clock_ == CourierClock::Frames) settle();
}

void Courier::run_here() {
    for (;;) {
        CourierJob run;
        {
            std::lock_guard lock(mutex_);
            auto next = next_runnable(now());
            if (next == jobs_.end()) return;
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
        eng::Ticks at = now();
        auto next = next_runnable(at);
        if (next == jobs_.end()) {
            if (clock_ == CourierClock::Frames || jobs_.empty()) {
                wake_.wait(lock);
            } else {
                // A copy: the list may grow while this thread waits.
                auto due = epoch_ + std::chrono::microseconds(earliest()->due);
                wake_.wait_until(lock, due);
            }
            continue;
        }
        CourierJob run = std::move(next->run);
        jobs_.erase(next);
        // The job has left the list, so without this flag idle() could let settle() return while
        // it still runs.
        running_job_ = true;
        lock.unlock();
        run();
        lock.lock();
        running_job_ = false;
    }
}

}  // namespace game::ads
