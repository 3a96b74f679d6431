#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/ads_script.h"
#include "ads/scene_names.h"
#include "frontend/level_records.h"
#include "frontend/progress.h"
#include "game/level_fail.h"
#include "game/level_result.h"
#include "platform/adnet/ad_screen.h"
#include "tests/ads/ads_fixture.h"
#include "tests/scenes/gameplay_fixture.h"

namespace limo::game::testing {
namespace {

using ::testing::Contains;
using ::testing::Not;
using ::testing::StartsWith;

// The gameplay scene of one stored level, with stand-ins for the scenes an outcome can load; optionally
// with the ad layer (interstitials loaded, start-up's own scene move cancelled).
struct Outcome : Gameplay {
    Outcome(int level, int unlock, bool with_ads = false) : Gameplay(level) {
        engine.prefs().set_int("Unlock", unlock);
        for (const char* name : {"Mainmenu", "LevelSelection", "Track"})
            engine.scenes().add({name, [](engine::Scene& s) { s.create("Stand-in"); }, {}});
        if (with_ads) {
            ads::testing::add_game_test_record(*engine.scenes().active());
            engine.run_frames(120);
        }
        take_log();
    }
    bool interstitial_shown() { return engine.service<adnet::AdScreen>().covered(); }
};

TEST(LevelOutcome, StoresProgressLogsAndLoadsTheRightScene) {
    struct Case {
        int level, unlock;
        const char* command;
        const char* argument;
        int want_level, want_unlock;
        const char* want_line;  // null: no "555=" line
        const char* want_scene;
        bool want_interstitial, want_enter_exit_hidden;
    };
    const Case cases[] = {
        {4, 4, "_levelcomplete", "LevelSelection", 0, 5, "555=0", "LevelSelection", true, true},
        {6, 8, "_levelcomplete", "Mainmenu", 0, 8, "555=0", "Mainmenu", true,
         true},  // a replay unlocks nothing
        {9, 9, "_levelcomplete", "LevelSelection", 0, 10, "555=0", "LevelSelection", true, true},
        {0, 0, "_levelcomplete", "LevelSelection", 0, 1, "555=0", "LevelSelection", true, true},
        // Whatever the button passes; and nothing beyond the load and the two stored values.
        {2, 2, "_levelnext", scene_names::kGamePlay, 3, 3, nullptr, "Track", false, false},
        {5, 5, "_levelnext", scene_names::kGamePlay, 6, 6, "555=6", scene_names::kGamePlay, false, true},
        {1, 3, "_levelnext", scene_names::kGamePlay, 2, 3, "555=2", scene_names::kGamePlay, false,
         true},  // below the unlocked level: no raise
        {1, 0, "_levelnext", scene_names::kGamePlay, 2, 1, "555=2", scene_names::kGamePlay, false,
         true},  // above it: one step up
        {0, 0, "_levelnext", scene_names::kGamePlay, 1, 1, "555=1", scene_names::kGamePlay, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " from stored level " + std::to_string(c.level));
        Outcome play(c.level, c.unlock, true);
        GameManager& gm = play.gm();
        ASSERT_FALSE(play.interstitial_shown());
        ASSERT_TRUE(gm.levelfail && gm.levelfail->timerIsRunning);
        // Shown, as in the level played on foot, so that hiding it shows.
        gm.canvesTavik->set_active(true);
        if (std::string(c.command) == "_levelcomplete")
            gm._levelcomplete(c.argument);
        else
            gm._levelnext(c.argument);
        // Written in the same call that starts the load, while the old scene still runs.
        EXPECT_EQ(play.engine.prefs().get_int(frontend::kLevelKey), c.want_level);
        EXPECT_EQ(play.engine.prefs().get_int("Unlock"), c.want_unlock);
        auto lines = play.take_log();
        if (c.want_line)
            EXPECT_THAT(lines, Contains(c.want_line));
        else
            EXPECT_THAT(lines, Not(Contains(StartsWith("555="))));
        // The old scene runs on under the loading screen, its count-down stopped.
        EXPECT_FALSE(gm.levelfail->timerIsRunning);
        EXPECT_EQ(play.interstitial_shown(), c.want_interstitial);
        EXPECT_EQ(gm.canvesTavik->active_self(), !c.want_enter_exit_hidden);
        EXPECT_EQ(play.engine.scenes().active_name(), scene_names::kGamePlay);
        play.run_seconds(10.5);  // the loading bar fills at 10% a second
        EXPECT_EQ(play.engine.scenes().active_name(), c.want_scene);
    }
}

TEST(LevelOutcome, FailWhilePausedRestoresTimeAndKeepsProgress) {
    Outcome play(5, 6);
    play.gm().Pause();
    ASSERT_EQ(play.engine.time_scale(), 0.0f);
    play.gm()._levelfail(scene_names::kGamePlay);
    EXPECT_EQ(play.engine.time_scale(), 1.0f);
    EXPECT_EQ(play.engine.prefs().get_int(frontend::kLevelKey), 5);
    EXPECT_EQ(play.engine.prefs().get_int("Unlock"), 6);
    EXPECT_FALSE(play.gm().canvesTavik->active_self());
    play.run_seconds(10.5);
    EXPECT_EQ(play.engine.scenes().active_name(), scene_names::kGamePlay);
    EXPECT_EQ(play.gm().stored_level(), 5) << "the same level is played again";
}

}  // namespace
}  // namespace limo::game::testing

namespace limo::game::testing {
namespace {

// Plays stored level 9 (no call) to its complete panel after `dawdle` seconds on the spot.
void complete_level_9(Gameplay& g, double dawdle) {
    g.run_seconds(dawdle);
    g.fill_zone();
    ASSERT_TRUE(g.canvas_child(Panel::LevelComplete).active_self());
}

std::string complete_text(Gameplay& g, const char* name) {
    return g.canvas_child(Panel::LevelComplete)
        .child(kCompleteBox)
        .find(name)
        ->get_component<ui::Text>()
        ->text;
}

TEST(LevelResult, TheCompletePanelShowsAndStoresTheTimeTheStarsAndTheBest) {
    struct Case {
        double dawdle;
        const char* stars;
    };
    // Level 9's stars: three at 20 s or less, two at 30 s or less. The fill itself takes about 4 s.
    for (const Case& c :
         {Case{5, "\u2605\u2605\u2605"}, Case{20, "\u2605\u2605\u2606"}, Case{40, "\u2605\u2606\u2606"}}) {
        SCOPED_TRACE(c.dawdle);
        Gameplay g(9);
        complete_level_9(g, c.dawdle);
        // The count-down goes on behind the panel: the run is what it had taken when the panel came up.
        const float taken = g.engine.prefs().get_float("BestTime9");
        EXPECT_NEAR(taken, c.dawdle + 4.1, 0.3);
        EXPECT_NEAR(g.gm().levelfail->time_taken(), taken, 0.1);
        EXPECT_EQ(complete_text(g, "Stars"), c.stars);
        EXPECT_EQ(complete_text(g, "Result").rfind("Time " + frontend::clock_text(taken) + "   Distance ", 0),
                  0u)
            << complete_text(g, "Result");
        EXPECT_EQ(complete_text(g, "Best"), "New best time!");
        EXPECT_EQ(g.engine.prefs().get_int("Stars9"), frontend::best_stars(g.engine.prefs(), 9));
        EXPECT_EQ(frontend::star_text(g.engine.prefs().get_int("Stars9")), c.stars);
    }
}

TEST(LevelResult, ASlowerRunKeepsTheBestTimeAndTheStarsAndTheRunIsKeptOnce) {
    Gameplay g(9);
    g.engine.prefs().set_float("BestTime9", 6.5f);
    g.engine.prefs().set_int("Stars9", 3);
    complete_level_9(g, 40);
    EXPECT_EQ(complete_text(g, "Best"), "Best 0:06");
    EXPECT_FLOAT_EQ(g.engine.prefs().get_float("BestTime9"), 6.5f);
    EXPECT_EQ(g.engine.prefs().get_int("Stars9"), 3);
    // The zone stays in level 9: a second fill shows the panel again and keeps nothing new.
    g.gm().canves->set_active(false);
    g.engine.prefs().set_float("BestTime9", 100.0f);
    g.fill_zone();
    EXPECT_TRUE(g.canvas_child(Panel::LevelComplete).active_self());
    EXPECT_FLOAT_EQ(g.engine.prefs().get_float("BestTime9"), 100.0f);
}

TEST(LevelResult, TheDistanceIsWhatTheCarDroveNotWhereItWasPut) {
    Gameplay g(9);
    auto* odometer = g.engine.find_first<Odometer>();
    ASSERT_TRUE(odometer);
    g.car_to_spawn(3);
    g.run_seconds(1);
    EXPECT_LT(odometer->metres(), 1.0) << "a cut is no drive";
    g.car().set_autopilot(
        [](const packages::VehicleController&) { return packages::VehicleInput{.throttle = 1}; });
    g.run_seconds(3);
    g.car().set_autopilot({});
    EXPECT_GT(odometer->metres(), 10.0);
}

}  // namespace
}  // namespace limo::game::testing
