#include "game/progress.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace limo::game {
namespace {

TEST(ProgressRuleTest, RaisesTheUnlockedLevelByOneStepAtMost) {
    struct Case {
        int level, unlock, expected;
    };
    for (const Case& c : {Case{0, 0, 1},     // first completion on a fresh install
                          Case{0, 1, 1},     // replaying it changes nothing
                          Case{2, 2, 3},     // the level just unlocked
                          Case{3, 3, 4},     // the track day
                          Case{3, 5, 5},     // below the unlocked level
                          Case{5, 2, 3},     // one step, whatever the gap
                          Case{9, 9, 10},    // the last level
                          Case{10, 10, 10},  // above 9: nothing
                          Case{12, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "Level " << c.level << " Unlock " << c.unlock);
        engine::Engine engine;
        engine.prefs().set_int("Level", c.level);
        engine.prefs().set_int("Unlock", c.unlock);
        apply_progress_rule(engine.prefs());
        EXPECT_EQ(engine.prefs().get_int("Unlock"), c.expected);
        EXPECT_EQ(engine.prefs().get_int("Level"), c.level);
    }
}

TEST(ProgressRuleTest, AbsentKeysReadAsAFreshInstall) {
    engine::Engine engine;
    apply_progress_rule(engine.prefs());
    EXPECT_EQ(engine.prefs().get_int("Unlock"), 1);
    EXPECT_FALSE(engine.prefs().has_key("Level"));
}

}  // namespace
}  // namespace limo::game
