// Step routines as C++20 coroutines: `co_await wait(1.2);`.
// The world's scheduler owns every routine frame; a routine ends with the
// behaviour that started it.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::coro
#else
// Emscripten's libc++ only has the experimental header.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#include <experimental/coroutine>
#pragma clang diagnostic pop
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::coro
#endif

#include <exception>
#include <utility>

#include "engine/block_pool.hpp"
#include "engine/time.hpp"

namespace eng {

class Routine {
public:
    struct promise_type {
        // Routine frames come from the pool: starting one mid-frame does not go to the heap.
        static void* operator new(std::size_t bytes) { return block_pool::allocate(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept {
            block_pool::release(frame, bytes);
        }
        Ticks base = 0;  // when the previous wait fell due (or the start)
        Ticks due = 0;   // when the current wait falls due
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        // Suspended at first: the scheduler sets the start time, then runs the first step.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_{};
};

struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        auto& p = h.promise();
        // Measured from when the previous wait fell due, so chains never drift.
        p.due = p.base + to_ticks(seconds < 0 ? 0 : seconds);
        p.base = p.due;
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter wait(double seconds) {
    return WaitAwaiter{seconds};
}

}  // namespace eng
