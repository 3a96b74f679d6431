/*
 * Keeps a level's best results in the settings and turns them into display text. record_completion
 * compares a run with what best_time and best_stars read back and writes only improvements, while
 * record_line formats the same two values. Nothing is cached, so each call works on the settings
 * it is given.
 */
#include "frontend/level_records.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/prefs.h"

namespace limo::frontend {

std::string best_time_key(int level) {
    return fmt::format("{}{}", kBestTimeKey, level);
}

std::string stars_key(int level) {
    return fmt::format("{}{}", kStarsKey, level);
}

std::optional<double> best_time(const engine::Prefs& prefs, int level) {
    const double stored = prefs.get_float(best_time_key(level));
    // Zero, negative, infinite and NaN values count as no record, so the next completion replaces
    // them.
    if (!std::isfinite(stored) || stored <= 0) return std::nullopt;
    return stored;
}

int best_stars(const engine::Prefs& prefs, int level) {
    return std::clamp(prefs.get_int(stars_key(level)), 0, kMostStars);
}

LevelResult record_completion(engine::Prefs& prefs, int level, double seconds, double metres, int stars) {
    LevelResult result{.seconds = seconds, .metres = metres, .stars = std::clamp(stars, 0, kMostStars)};
    const std::optional<double> before = best_time(prefs, level);
    // An equal time is not a new best.
    result.new_best = !before || seconds < *before;
    result.best = result.new_best ? seconds : *before;
    if (result.new_best) prefs.set_float(best_time_key(level), static_cast<float>(seconds));
    if (result.stars > best_stars(prefs, level)) prefs.set_int(stars_key(level), result.stars);
    return result;
}

std::string clock_text(double seconds) {
    // Casting NaN or infinity to long is undefined, so they become 0, as negatives do; 125.9 is
    // cut to 125 and prints "2:05".
    const long whole = std::isfinite(seconds) ? static_cast<long>(std::max(0.0, seconds)) : 0;
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

std::string star_text(int stars) {
    std::string line;
    for (int i = 0; i < kMostStars; ++i) line += i < stars ? "\u2605" : "\u2606";
    return line;
}

std::string record_line(const engine::Prefs& prefs, int level) {
    const std::optional<double> best = best_time(prefs, level);
    if (!best) return {};
    return fmt::format("{}  {}", star_text(best_stars(prefs, level)), clock_text(*best));
}

}  // namespace limo::frontend
