#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/engine/compat.h"

namespace limo::engine {

class Engine;
using RoutineId = std::uint64_t;

// A timed routine: a coroutine started by a component (Component::start_routine), resumed by the frame loop.
//   Routine WaitForCall() { co_await wait_seconds(5); ...; co_await next_frame(); }
class Routine {
  public:
    struct promise_type {
        Engine* engine = nullptr;
        RoutineId id = 0;

        Routine get_return_object() {
            return Routine{compat::coroutine_handle<promise_type>::from_promise(*this)};
        }
        compat::suspend_always initial_suspend() noexcept { return {}; }
        compat::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = compat::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to whoever runs it (the engine).
    Handle release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Suspends the routine until `seconds` of game time have passed (never resumes before the next frame).
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Suspends the routine until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(double seconds) {
    return {seconds};
}
inline NextFrame next_frame() {
    return {};
}

}  // namespace limo::engine
