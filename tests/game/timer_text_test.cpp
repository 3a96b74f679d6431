#include "game/timer_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace limo::game {
namespace {

TEST(TimerTextTest, ShowsTheTimeLeftPlusOneSecond) {
    struct Case {
        float seconds;
        const char* shown;
    };
    for (const Case& c :
         {Case{600.0f, "10:01"},
          Case{std::nextafter(600.0f, 0.0f), "10:00"},  // the first display after the start
          Case{300.0f, "05:01"}, Case{59.5f, "01:00"}, Case{58.9f, "00:59"}, Case{0.2f, "00:01"},
          Case{0.0f, "00:01"}, Case{-0.01f, "00:00"},  // just below zero, on the frame the time runs out
          Case{-0.99f, "00:00"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(timer_text(c.seconds), c.shown);
    }
}

}  // namespace
}  // namespace limo::game
