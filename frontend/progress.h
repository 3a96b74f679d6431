#pragma once

#include <string_view>

namespace limo::engine {
class Prefs;
}

namespace limo::frontend {

// The stored settings keys of the player's progress, every one of them. The ad layer's keys are in its
// configuration table.
inline constexpr std::string_view kLevelKey = "Level";  // the stored level the next gameplay scene builds
inline constexpr std::string_view kUnlockKey =
    "Unlock";  // how many levels the level selection opens, 0 to 10
// Each followed by the stored level in decimal ("BestTime4", "Stars4"): the best time, a float of seconds
// of the level's count-down (absent: never completed), and the most stars, an integer 1 to 3.
inline constexpr std::string_view kBestTimeKey = "BestTime";
inline constexpr std::string_view kStarsKey = "Stars";

// The last stored level; above it nothing unlocks.
inline constexpr int kLastLevel = 9;

// The player's stored progress: the stored level, the unlocked level and the rule that moves them on. It
// reads and writes the store each time, so it is made where it is needed and never goes stale.
class Progress {
  public:
    explicit Progress(engine::Prefs& prefs) : prefs_(prefs) {}

    int stored_level() const;
    void set_stored_level(int level);
    int unlocked() const;

    // The stored level has just been completed: the unlocked level rises by one step when the stored level
    // is not below it (replaying an old level unlocks nothing, and no completion skips levels ahead);
    // stored levels above the last unlock nothing.
    void apply_progress_rule();
    // Moving on to the next level after a completion: the rule, then the next stored level.
    void move_on();

  private:
    engine::Prefs& prefs_;
};

}  // namespace limo::frontend
