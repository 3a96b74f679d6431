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

struct Shown {
    float minutes, secs;
};

Shown shown(float seconds) {
    // Shown one second ahead, so the count reads 00:01 right up to the moment it runs out.
    const float u = seconds + 1.0f;
    return {std::floor(u / 60.0f), std::floor(std::fmod(u, 60.0f))};
}

std::string format(Shown s) {
    return two_digits(s.minutes) + ":" + two_digits(s.secs);
}

}  // namespace

std::string timer_text(float seconds) {
    return format(shown(seconds));
}

void TimerDisplay::show(std::string& text, float seconds) {
    const Shown now = shown(seconds);
    if (!formatted_ || now.minutes != minutes_ || now.secs != secs_) {
        text_ = format(now);
        minutes_ = now.minutes;
        secs_ = now.secs;
        formatted_ = true;
    }
    if (text != text_) text = text_;
}

}  // namespace limo::game
