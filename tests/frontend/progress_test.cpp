#include "frontend/progress.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace limo::frontend {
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
        engine.prefs().set_int(kLevelKey, c.level);
        engine.prefs().set_int(kUnlockKey, c.unlock);
        Progress progress(engine.prefs());
        progress.apply_progress_rule();
        EXPECT_EQ(progress.unlocked(), c.expected);
        EXPECT_EQ(progress.stored_level(), c.level);
    }
}

TEST(ProgressRuleTest, AbsentKeysReadAsAFreshInstall) {
    engine::Engine engine;
    Progress(engine.prefs()).apply_progress_rule();
    EXPECT_EQ(engine.prefs().get_int(kUnlockKey), 1);
    EXPECT_FALSE(engine.prefs().has_key(kLevelKey));
}

// Moving on applies the rule to the level just completed, then stores the next one.
TEST(ProgressRuleTest, MovingOnUnlocksByTheLevelJustCompletedThenStoresTheNext) {
    struct Case {
        int level, unlock, level_after, unlock_after;
    };
    for (const Case& c : {Case{2, 2, 3, 3}, Case{1, 4, 2, 4}, Case{9, 9, 10, 10}}) {
        SCOPED_TRACE(::testing::Message() << "Level " << c.level << " Unlock " << c.unlock);
        engine::Engine engine;
        Progress progress(engine.prefs());
        progress.set_stored_level(c.level);
        engine.prefs().set_int(kUnlockKey, c.unlock);
        progress.move_on();
        EXPECT_EQ(progress.stored_level(), c.level_after);
        EXPECT_EQ(progress.unlocked(), c.unlock_after);
    }
}

}  // namespace
}  // namespace limo::frontend
