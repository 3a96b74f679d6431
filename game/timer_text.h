#pragma once

#include <string>

namespace limo::game {

// The level timer's display of `seconds` left: "MM:SS" of seconds + 1, so 599.9 reads 10:00 and a value
// between -1 and 0 reads 00:00.
std::string timer_text(float seconds);

// Keeps a text showing timer_text(seconds), formatting it again only when the shown minute or second
// changes (the count-down is written every frame, its text changes once a second).
class TimerDisplay {
  public:
    void show(std::string& text, float seconds);

  private:
    bool formatted_ = false;
    float minutes_ = 0;
    float secs_ = 0;
    std::string text_;
};

}  // namespace limo::game
