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

// Frame by frame through a whole count-down, the kept text reads what timer_text reads, including after
// something else wrote over it.
TEST(TimerTextTest, DisplayKeepsTheTextOfEveryFrameOfACountDown) {
    TimerDisplay display;
    std::string text;
    int changes = 0;
    for (float left = 600.0f; left > -1.0f; left -= 1.0f / 60.0f) {
        const std::string before = text;
        display.show(text, left);
        ASSERT_EQ(text, timer_text(left)) << "at " << left;
        if (text != before) ++changes;
        if (changes == 100) text = "overwritten";
    }
    EXPECT_EQ(changes, 603);  // 10:01 down to 00:00 is 602 changes after the first, plus the one write-back
}

}  // namespace
}  // namespace limo::game
