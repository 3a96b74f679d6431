#include "game/progress.h"

#include "platform/engine/prefs.h"

namespace limo::game {

namespace {
constexpr int kLastLevel = 9;
}

void apply_progress_rule(engine::Prefs& prefs) {
    const int level = prefs.get_int("Level");
    if (level > kLastLevel) return;
    const int unlocked = prefs.get_int("Unlock");
    if (level < unlocked) return;
    // One step per completion, whatever the gap: replaying an old level must not skip levels ahead.
    prefs.set_int("Unlock", unlocked + 1);
}

}  // namespace limo::game
