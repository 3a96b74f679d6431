#pragma once

namespace limo::engine {
class Prefs;
}

namespace limo::game {

// Raises the unlocked level ("Unlock") by one step when the stored level ("Level") just completed is
// not below it; stored levels above 9 unlock nothing. Call it before the stored level is rewritten.
void apply_progress_rule(engine::Prefs& prefs);

}  // namespace limo::game
