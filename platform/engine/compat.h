#pragma once

// The few C++20 library pieces the browser build's standard library (libc++ 13) lacks, in one place. Each is
// the standard one wherever the library has it, and a small stand-in otherwise; code names them through
// limo::compat.

#include <version>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif
#if defined(__cpp_lib_jthread)
#include <stop_token>
#endif
#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif
#if defined(__cpp_lib_atomic_shared_ptr)
#include <atomic>
#endif

// Whether the build has threads: the browser build has none, so work that another thread does on the desktop
// (the configuration fetch, scene preparation, the native ad's event) is done on the frame loop there.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define LIMO_THREADS 0
#else
#define LIMO_THREADS 1
#endif

namespace limo::compat {

#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif

#if defined(__cpp_lib_jthread)
using std::stop_token;
#else
// Without threads nobody can ask for a stop while the work runs.
class stop_token {
  public:
    bool stop_requested() const noexcept { return false; }
};
#endif

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}
#endif

// std::from_chars for float and double (general format) by strtod: the same accepted text and the same
// (correct) rounding. Built everywhere, so the desktop's tests hold it against the standard one.
template <class Float>
std::from_chars_result from_chars_by_strtod(const char* first, const char* last, Float& value) {
    static_assert(std::is_same_v<Float, float> || std::is_same_v<Float, double>);
    // The text from_chars takes: an optional '-', then digits with an optional point and exponent, "inf",
    // "infinity" or "nan" (any case); no space, no '+', no hexadecimal.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const auto lower_is = [&](const char* at, const char* word) {
        const std::size_t n = std::strlen(word);
        if (static_cast<std::size_t>(last - at) < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if ((at[i] | 0x20) != word[i]) return false;
        return true;
    };
    const auto digits = [&](const char* at) {
        while (at != last && *at >= '0' && *at <= '9') ++at;
        return at;
    };
    const char* end = p;
    if (lower_is(p, "infinity")) {
        end = p + 8;
    } else if (lower_is(p, "inf") || lower_is(p, "nan")) {
        end = p + 3;
    } else {
        const char* whole = digits(p);
        const char* fraction = whole;
        if (whole != last && *whole == '.') fraction = digits(whole + 1);
        if (whole == p && fraction <= whole + 1) return {first, std::errc::invalid_argument};
        end = fraction;
        if (end != last && (*end == 'e' || *end == 'E')) {
            const char* exponent = end + 1;
            if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
            const char* exponent_end = digits(exponent);
            if (exponent_end != exponent) end = exponent_end;
        }
    }
    const std::string text(first, end);
    errno = 0;
    // A float is read as a float, not through a double (which could round twice).
    const Float parsed = std::is_same_v<Float, float>
                             ? std::strtof(text.c_str(), nullptr)
                             : static_cast<Float>(std::strtod(text.c_str(), nullptr));
    if (errno == ERANGE) return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc{}};
}

template <class Float>
std::from_chars_result from_chars(const char* first, const char* last, Float& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return from_chars_by_strtod(first, last, value);
#endif
}

// A shared pointer read and replaced from several threads.
#if defined(__cpp_lib_atomic_shared_ptr)
template <class T>
using atomic_shared_ptr = std::atomic<std::shared_ptr<T>>;
#else
template <class T>
class atomic_shared_ptr {
  public:
    atomic_shared_ptr() = default;
    atomic_shared_ptr(std::shared_ptr<T> value) : value_(std::move(value)) {}
    std::shared_ptr<T> load(std::memory_order order = std::memory_order_seq_cst) const {
        return std::atomic_load_explicit(&value_, order);
    }
    void store(std::shared_ptr<T> value, std::memory_order order = std::memory_order_seq_cst) {
        std::atomic_store_explicit(&value_, std::move(value), order);
    }
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        return std::atomic_compare_exchange_weak(&value_, &expected, std::move(desired));
    }

  private:
    std::shared_ptr<T> value_;
};
#endif

}  // namespace limo::compat
