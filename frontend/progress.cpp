/*
 * Reads and writes the stored and unlocked levels straight in the settings. move_on applies the
 * unlock rule to the completed level before it stores the next one.
 */
#include "frontend/progress.h"

#include "platform/engine/prefs.h"

namespace limo::frontend {

int Progress::stored_level() const {
    return prefs_.get_int(kLevelKey);
}

void Progress::set_stored_level(int level) {
    prefs_.set_int(kLevelKey, level);
}

int Progress::unlocked() const {
    return prefs_.get_int(kUnlockKey);
}

void Progress::apply_progress_rule() {
    const int level = stored_level();
    if (level > kLastLevel) return;
    const int unlocked_level = unlocked();
    // With 3 unlocked, completing level 3 or 5 gives 4; level 2 changes nothing.
    if (level < unlocked_level) return;
    prefs_.set_int(kUnlockKey, unlocked_level + 1);
}

void Progress::move_on() {
    // Read once: the rule does not change the stored level.
    const int level = stored_level();
    apply_progress_rule();
    set_stored_level(level + 1);
}

}  // namespace limo::frontend
