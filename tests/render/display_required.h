// What a window test does when no window opens: on a developer's machine without a display it skips;
// under CI (CI=true) it fails, so a build that lost its virtual display cannot pass with empty tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace limo::render {

inline bool display_required() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// Records the skip, or under CI the fatal failure; the caller returns after it.
inline void display_unavailable(const std::string& error) {
    if (display_required()) GTEST_FAIL() << "no display under CI: " << error;
    GTEST_SKIP() << "no display: " << error;
}

}  // namespace limo::render
