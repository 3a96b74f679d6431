#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/gameplay_fixture.h"

namespace limo::game::testing {
namespace {

using ::testing::Contains;
using ::testing::Not;
using ::testing::StartsWith;

// The gameplay scene of one stored level, with stand-ins for the scenes an outcome can load.
struct Outcome : Gameplay {
    Outcome(int level, int unlock) : Gameplay(level) {
        engine.prefs().set_int("Unlock", unlock);
        for (const char* name : {"Mainmenu", "LevelSelection", "Track"})
            engine.scenes().add({name, [](engine::Scene& s) { s.create("Stand-in"); }, {}});
        take_log();
    }
};

TEST(LevelOutcome, StoresProgressLogsAndLoadsTheRightScene) {
    struct Case {
        int level, unlock;
        const char* command;
        const char* argument;
        int want_level, want_unlock;
        const char* want_line;  // null: no "555=" line
        const char* want_scene;
    };
    const Case cases[] = {
        {4, 4, "_levelcomplete", "LevelSelection", 0, 5, "555=0", "LevelSelection"},
        {6, 8, "_levelcomplete", "Mainmenu", 0, 8, "555=0", "Mainmenu"},  // a replay unlocks nothing
        {9, 9, "_levelcomplete", "LevelSelection", 0, 10, "555=0", "LevelSelection"},
        {2, 2, "_levelnext", "GamePlay", 3, 3, nullptr, "Track"},  // whatever the button passes
        {5, 5, "_levelnext", "GamePlay", 6, 6, "555=6", "GamePlay"},
        {1, 3, "_levelnext", "GamePlay", 2, 3, "555=2", "GamePlay"},  // below the unlocked level: no raise
        {1, 0, "_levelnext", "GamePlay", 2, 1, "555=2", "GamePlay"},  // above the unlocked level: one step up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " from stored level " + std::to_string(c.level));
        Outcome play(c.level, c.unlock);
        GameManager& gm = play.gm();
        if (std::string(c.command) == "_levelcomplete")
            gm._levelcomplete(c.argument);
        else
            gm._levelnext(c.argument);
        // Written in the same call that starts the load, while the old scene still runs.
        EXPECT_EQ(play.engine.prefs().get_int("Level"), c.want_level);
        EXPECT_EQ(play.engine.prefs().get_int("Unlock"), c.want_unlock);
        auto lines = play.take_log();
        if (c.want_line)
            EXPECT_THAT(lines, Contains(c.want_line));
        else
            EXPECT_THAT(lines, Not(Contains(StartsWith("555="))));
        EXPECT_EQ(play.engine.scenes().active_name(), "GamePlay");
        play.run_seconds(10.5);  // the loading bar fills at 10% a second
        EXPECT_EQ(play.engine.scenes().active_name(), c.want_scene);
    }
}

TEST(LevelOutcome, FailWhilePausedRestoresTimeAndKeepsProgress) {
    Outcome play(5, 6);
    play.gm().Pause();
    ASSERT_EQ(play.engine.time_scale(), 0.0f);
    play.gm()._levelfail("GamePlay");
    EXPECT_EQ(play.engine.time_scale(), 1.0f);
    EXPECT_EQ(play.engine.prefs().get_int("Level"), 5);
    EXPECT_EQ(play.engine.prefs().get_int("Unlock"), 6);
    EXPECT_FALSE(play.gm().canvesTavik->active_self());
    play.run_seconds(10.5);
    EXPECT_EQ(play.engine.scenes().active_name(), "GamePlay");
    EXPECT_EQ(play.gm().stored_level(), 5) << "the same level is played again";
}

}  // namespace
}  // namespace limo::game::testing
