#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frontend/progress.h"

namespace limo::engine {
class Prefs;
}

// What the player has earned in each level, kept in stored settings beside the stored and unlocked level: the
// best time and the most stars. The complete panels write them; the level selection shows them.
namespace limo::frontend {

// The stored keys are in progress.h.
inline constexpr int kMostStars = 3;

std::string best_time_key(int level);
std::string stars_key(int level);

// The stored best time of a level, or none when it was never completed (or the value is damaged).
std::optional<double> best_time(const engine::Prefs& prefs, int level);
// The most stars stored for a level, 0 to 3 (a damaged value reads as the nearest of them).
int best_stars(const engine::Prefs& prefs, int level);

// What one completion earned.
struct LevelResult {
    double seconds = 0;
    double metres = 0;
    int stars = 0;
    double best = 0;  // the best time after this run
    bool new_best = false;
};
// Keeps a completion: the best time when it is better, the stars when they are more.
LevelResult record_completion(engine::Prefs& prefs, int level, double seconds, double metres, int stars);

// "1:05" for 65 seconds (rounded down to the second).
std::string clock_text(double seconds);
// Three stars, `stars` of them filled: "★★☆".
std::string star_text(int stars);
// One level's line on the level selection: its stars and best time, empty before its first completion.
std::string record_line(const engine::Prefs& prefs, int level);

}  // namespace limo::frontend
