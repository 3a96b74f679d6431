#include "game/timer_text.h"

#include <fmt/format.h>
#include <cmath>

namespace limo::game {

namespace {

// Whole numbers held as floats, at least two digits, the sign in front ("-01").
std::string two_digits(float value) {
    const long whole = static_cast<long>(value);
    if (whole < 0) return fmt::format("-{:02}", -whole);
    return fmt::format("{:02}", whole);
}

}  // namespace

std::string timer_text(float seconds) {
    // Shown one second ahead, so the count reads 00:01 right up to the moment it runs out.
    const float u = seconds + 1.0f;
    const float minutes = std::floor(u / 60.0f);
    const float secs = std::floor(std::fmod(u, 60.0f));
    return two_digits(minutes) + ":" + two_digits(secs);
}

}  // namespace limo::game
