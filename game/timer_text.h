#pragma once

#include <string>

namespace limo::game {

// The level timer's display of `seconds` left: "MM:SS" of seconds + 1, so 599.9 reads 10:00 and a value
// between -1 and 0 reads 00:00.
std::string timer_text(float seconds);

}  // namespace limo::game
