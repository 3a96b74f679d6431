/*
 * Plays the track day scene from its welcome panel to a finish, a crash, a pause or a retry, and
 * checks which panels show, whether the car is active and what is stored. A TrackDay holds one
 * loaded scene, driven by button clicks, car placements and direct calls to the manager. The
 * panels are read back as six flags: the canvas, then welcome, finish, one that stays off
 * throughout, crash and pause. Where a test needs an empty canvas, it closes the welcome first.
 */
#include "game/mr_manager.h"

#include <gtest/gtest.h>

#include "ads/scene_names.h"
#include "frontend/loading.h"
#include "frontend/progress.h"
#include "game/dialough.h"
#include "platform/ui/elements.h"
#include "tests/scenes/track_day_fixture.h"

namespace limo::game {
namespace {

using testing::TrackDay;
using Panels = std::vector<bool>;  // canvas, then children 0 to 4

// Compared character for character, so the double dots and the trailing space are part of the
// expected text.
constexpr const char* kWelcomeLine = "Hey Its a Holiday . A Fun Day ..Its The Track day ";

TEST(MRManagerTest, StartShowsTheWelcomePanelAndTypesTheLine) {
    TrackDay t;
    EXPECT_EQ(t.panels(), (Panels{true, true, false, false, false, false}));
    EXPECT_TRUE(t.car().active_self());
    EXPECT_EQ(t.manager().loading, t.manager().object().get_component<frontend::Loading>());
    t.engine.run_frames(120);
    EXPECT_EQ(t.manager().dialough->DlgBar_Text->text, kWelcomeLine);

    ASSERT_TRUE(t.click("WelcomeMessgaeCancel"));
    EXPECT_EQ(t.panels(), (Panels{false, false, false, false, false, false}));
}

// The finish logs its line on entry, hides the car and raises the canvas with child 1. Both
// arrivals must log, so the count goes from 0 to 1 to 2.
TEST(MRManagerTest, TheFinishTakesOnlyLayerNineAndRepeatsOnEveryEntry) {
    TrackDay t;
    t.click("WelcomeMessgaeCancel");
    // Something on another layer falls through the volume: nothing changes.
    t.drop_box(scenes::track_finish_target(t.engine)->position + engine::Vec3{0, 2, 0}, 0);
    t.engine.run_frames(5);
    EXPECT_EQ(t.count("collison  MegaRamp"), 0);
    EXPECT_EQ(t.panels(), (Panels{false, false, false, false, false, false}));

    t.car_to_finish();
    EXPECT_EQ(t.count("collison  MegaRamp"), 1);
    EXPECT_EQ(t.panels(), (Panels{true, false, true, false, false, false}));
    EXPECT_FALSE(t.car().active_self());

    // Back on the road and in again.
    t.car().set_active(true);
    // The finish switched the car off where it stood. It has to be active and away from the volume
    // for a few frames, or the second arrival would not be a new entry.
    ASSERT_TRUE(packages::teleport_car(t.engine, {{0, 0.2f, 10}, {}}));
    t.engine.run_frames(3);
    t.car_to_finish();
    EXPECT_EQ(t.count("collison  MegaRamp"), 2);
}

// With the welcome closed, the canvas itself is off, so the pause has to raise both the canvas and
// child 4, and Resume has to put both away. A canvas left on would show up in the first flag.
TEST(MRManagerTest, ResumeHidesThePausePanelAndGivesBackWhatThePauseCovered) {
    struct Case {
        const char* then;
        Panels shown;
    };
    for (const Case& c : {Case{"finish", Panels{true, false, true, false, false, false}},
                          Case{"crash", Panels{true, false, false, false, true, false}}}) {
        SCOPED_TRACE(c.then);
        TrackDay t;
        t.click("WelcomeMessgaeCancel");
        ASSERT_TRUE(t.click("Pause"));
        EXPECT_EQ(t.count("halalu"), 1);
        EXPECT_EQ(t.engine.time_scale(), 0.0f);
        EXPECT_FALSE(t.car().active_self());
        EXPECT_EQ(t.panels(), (Panels{true, false, false, false, false, true}));

        ASSERT_TRUE(t.click("Resume"));
        EXPECT_EQ(t.engine.time_scale(), 1.0f);
        EXPECT_TRUE(t.car().active_self());
        EXPECT_EQ(t.panels(), (Panels{false, false, false, false, false, false}));

        // The outcome panel shows alone, its buttons clear of the pause panel.
        if (std::string(c.then) == "finish")
            t.car_to_finish();
        else
            t.car_into_crash_surface();
        EXPECT_EQ(t.panels(), c.shown);
    }
}

// Resume puts back the state from before the pause instead of a fixed one: the welcome returns
// with its canvas, and after a finish the car remains inactive because it was already so when the
// pause began.
TEST(MRManagerTest, APauseOverTheWelcomeOrTheFinishGivesThemBack) {
    TrackDay t;
    ASSERT_TRUE(t.click("Pause"));
    ASSERT_TRUE(t.click("Resume"));
    EXPECT_EQ(t.panels(), (Panels{true, true, false, false, false, false}));
    ASSERT_TRUE(t.click("WelcomeMessgaeCancel"));
    t.car_to_finish();
    ASSERT_TRUE(t.click("Pause"));
    ASSERT_TRUE(t.click("Resume"));
    EXPECT_EQ(t.panels(), (Panels{true, false, true, false, false, false}));
    EXPECT_FALSE(t.car().active_self()) << "the car stays put away behind the finish panel";
    const std::string next = scene_names::kGamePlay;
    // The flags alone do not prove that the button can be reached, so the click checks that as
    // well.
    EXPECT_TRUE(t.click("_levelComplete", &next));
}

// The run is stored under keys ending in the level number, here 3. The first finish in a fresh
// scene counts as a new best, so the panel shows that message along with three stars.
TEST(MRManagerTest, TheFinishKeepsAndShowsTheRunLikeALevelCompletePanel) {
    TrackDay t;
    t.click("WelcomeMessgaeCancel");
    t.engine.run_frames(120);
    t.car_to_finish();
    const float best = t.engine.prefs().get_float("BestTime3");
    EXPECT_NEAR(best, t.timer().time_taken(), 0.1);
    EXPECT_EQ(t.engine.prefs().get_int("Stars3"), 3);
    auto shown = [&t](const char* name) {
        return t.child(TrackPanel::Complete).find(name)->get_component<ui::Text>()->text;
    };
    EXPECT_EQ(shown("Stars"), "\u2605\u2605\u2605");
    EXPECT_EQ(shown("Best"), "New best time!");
}

// Unlike the welcome and the finish, a crash panel is not given back: Resume clears it and returns
// an active car, so the run goes on.
TEST(MRManagerTest, ResumeHidesTheCrashPanel) {
    TrackDay t;
    t.click("WelcomeMessgaeCancel");
    t.car_into_crash_surface();
    ASSERT_TRUE(t.child(TrackPanel::Crash).active_self());
    t.manager().Pause();
    t.manager().Resume();
    EXPECT_EQ(t.panels(), (Panels{false, false, false, false, false, false}));
    EXPECT_TRUE(t.car().active_self());
}

TEST(MRManagerTest, AnOutcomeAfterAPauseAndResumeIsClickable) {
    TrackDay t;
    t.click("WelcomeMessgaeCancel");
    t.manager().Pause();
    t.manager().Resume();
    t.car_to_finish();
    const std::string next = scene_names::kGamePlay;
    EXPECT_TRUE(t.click("_levelComplete", &next));
}

TEST(MRManagerTest, LevelCompleteAppliesTheProgressRuleAndStoresTheNextLevel) {
    struct Case {
        int level, unlock, level_after, unlock_after;
    };
    // The level goes up by one in these cases, while Unlock depends on both numbers. Level 3 with
    // Unlock 3 gives 4, and with Unlock 5 it stays 5. Unlock 2 rises by a single step to 3, not
    // straight to 4. At 10 it stays 10 even though the level becomes 11.
    for (const Case& c : {Case{3, 3, 4, 4}, Case{3, 5, 4, 5}, Case{3, 2, 4, 3}, Case{10, 10, 11, 10}}) {
        SCOPED_TRACE(::testing::Message() << "Level " << c.level << " Unlock " << c.unlock);
        TrackDay t(c.level, c.unlock);
        t.car_to_finish();
        const std::string next = scene_names::kGamePlay;
        ASSERT_TRUE(t.click("_levelComplete", &next));
        EXPECT_FALSE(t.car().active_self());
        EXPECT_EQ(t.engine.prefs().get_int(frontend::kLevelKey), c.level_after);
        EXPECT_EQ(t.engine.prefs().get_int("Unlock"), c.unlock_after);
        // The loading screen is up, and after ten seconds of bar the next scene is in.
        EXPECT_TRUE(t.manager().loading->loadingScreen->active_self());
        t.engine.run_frames(11 * 60);
        EXPECT_EQ(t.engine.scenes().active_name(), scene_names::kGamePlay);
    }
}

TEST(MRManagerTest, RetryFromThePauseRestoresTheTimeScaleAndLevelCompleteLeavesIt) {
    {
        TrackDay t;
        t.manager().Pause();
        const std::string track = "Track";
        ASSERT_TRUE(t.click("_retry", &track));
        EXPECT_EQ(t.engine.time_scale(), 1.0f);
        EXPECT_FALSE(t.car().active_self());
        // A retry must not count as progress, so the stored level is still 3.
        EXPECT_EQ(t.engine.prefs().get_int(frontend::kLevelKey), 3);
        t.engine.run_frames(11 * 60);
        // A fresh track day: the welcome panel again, the pause panel off.
        EXPECT_EQ(t.engine.scenes().active_name(), "Track");
        EXPECT_EQ(t.panels(), (Panels{true, true, false, false, false, false}));
    }
    {
        TrackDay t;
        t.manager().Pause();
        t.manager()._levelComplete(scene_names::kGamePlay);
        // Only the retry sets the scale back to 1; completing the level straight from a pause
        // leaves it at 0.
        EXPECT_EQ(t.engine.time_scale(), 0.0f);
    }
}

}  // namespace
}  // namespace limo::game
