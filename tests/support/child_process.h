#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace limo::testing {

// How a function run in a child process ended.
struct ChildRun {
    bool finished = false;  // false: still running at the limit, and killed
    int exit_code = -1;     // its exit code, or -1 when it did not exit (a signal, the limit)
    long peak_kib = 0;      // the most memory it held at once (its peak resident size)
};

// Runs `body` in a child process, which exits with what it returns, and waits at most `limit` for it;
// `meanwhile`, when given, is called with the child's id once it has started. The child starts with the
// memory of this process, so its peak counts that as well.
inline ChildRun run_in_child(const std::function<int()>& body, std::chrono::seconds limit,
                             const std::function<void(pid_t)>& meanwhile = {}) {
    ChildRun run;
    const pid_t child = ::fork();
    if (child < 0) return run;
    if (child == 0) ::_exit(body());
    if (meanwhile) meanwhile(child);
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(child, SIGKILL);
            ::wait4(child, &status, 0, &usage);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.finished = true;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peak_kib = usage.ru_maxrss;
    return run;
}

// Memory figures mean little under a sanitizer, which keeps freed memory and shadows the rest.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kMemoryIsMeasured = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kMemoryIsMeasured = false;
#else
inline constexpr bool kMemoryIsMeasured = true;
#endif
#else
inline constexpr bool kMemoryIsMeasured = true;
#endif

}  // namespace limo::testing
