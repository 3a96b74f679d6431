/*
 * Checks the track's countdown and crash detection, which share one component and one canvas of
 * panels. The time starts at five minutes, runs with game time and ends once with the time-out
 * panel; a touch by something on layer 9 shows the crash panel and leaves the time running. The
 * tests drive it through the track fixture, with long frames where minutes must pass. One test
 * adds an ad layer to show that neither ending asks it for an ad.
 */
#include "game/fail_mr.h"

#include <gtest/gtest.h>

#include "ads/ads_script.h"
#include "platform/adnet/ad_screen.h"
#include "tests/ads/ads_fixture.h"
#include "tests/scenes/track_day_fixture.h"

namespace limo::game {
namespace {

using testing::TrackDay;
using Panels = std::vector<bool>;  // canvas, then children 0 to 4

// Returns a reference into the live label, so a caller that wants to compare later must copy the
// text, as the stopped-timer test does.
std::string& timer_text_of(Fail_MR& f) {
    return f.timeText->text;
}

TEST(FailMRTest, CountsDownFromFiveMinutesAndTimesOutOnce) {
    TrackDay t;
    EXPECT_TRUE(t.timer().timerIsRunning);
    EXPECT_EQ(timer_text_of(t.timer()), "05:00");
    // The welcome panel is closed first, so the panel checks below start with everything hidden.
    t.click("WelcomeMessgaeCancel");
    // 299 seconds in steps of half a second: still counting.
    for (int i = 0; i < 598; ++i) t.engine.frame(0.5);
    EXPECT_EQ(t.count("Time has run out!"), 0);
    EXPECT_EQ(timer_text_of(t.timer()), "00:01");
    EXPECT_EQ(t.panels(), (Panels{false, false, false, false, false, false}));
    // Two more seconds bring the total to 301, past the 300 of the countdown.
    for (int i = 0; i < 4; ++i) t.engine.frame(0.5);
    EXPECT_EQ(t.count("Time has run out!"), 1);
    // Exactly zero: the frame that oversteps the end must not leave a negative rest.
    EXPECT_EQ(t.timer().time_remaining(), 0.0f);
    EXPECT_FALSE(t.timer().timerIsRunning);
    // After the canvas itself, the shown entry is child 2, the time-out panel; a crash shows child
    // 3 instead.
    EXPECT_EQ(t.panels(), (Panels{true, false, false, true, false, false}));
    EXPECT_EQ(timer_text_of(t.timer()), "00:00");
    t.engine.run_frames(60);
    // Another second of frames adds no second message.
    EXPECT_EQ(t.count("Time has run out!"), 1);
    EXPECT_FALSE(t.engine.service<adnet::AdScreen>().covered());
}

TEST(FailMRTest, AStoppedTimerKeepsItsText) {
    TrackDay t;
    t.engine.run_frames(120);
    t.timer().timerIsRunning = false;
    const std::string shown = timer_text_of(t.timer());
    const float left = t.timer().time_remaining();
    t.engine.run_frames(600);
    // Ten seconds of frames have passed, enough for the text to change if the timer still wrote
    // it.
    EXPECT_EQ(timer_text_of(t.timer()), shown);
    EXPECT_EQ(t.timer().time_remaining(), left);
}

TEST(FailMRTest, APauseFreezesTheCountDown) {
    TrackDay t;
    t.manager().Pause();
    const float left = t.timer().time_remaining();
    t.engine.run_frames(600);
    EXPECT_EQ(t.timer().time_remaining(), left);
}

TEST(FailMRTest, OnlyLayerNineCrashes) {
    struct Case {
        const char* what;
        int layer;
        bool crash;
    };
    // The two cases differ only in the layer, and each gets a fresh track, so the first box cannot
    // influence the second result.
    for (const Case& c : {Case{"a box on layer 0", 0, false}, Case{"a box on layer 9", 9, true}}) {
        SCOPED_TRACE(c.what);
        TrackDay t;
        t.click("WelcomeMessgaeCancel");
        const engine::Vec3 top = t.timer().object().position() + engine::Vec3{0, 0.5f, 0};
        t.drop_box(top + engine::Vec3{-30, 0.5f, 0}, c.layer);
        t.engine.run_frames(10);
        EXPECT_EQ(t.child(TrackPanel::Crash).active_self(), c.crash);
        EXPECT_EQ(t.canvas().active_self(), c.crash);
        EXPECT_TRUE(t.timer().timerIsRunning);
    }
}

TEST(FailMRTest, TheCarCrashingShowsTheCrashPanelAndTheCountGoesOn) {
    TrackDay t;
    t.car_into_crash_surface();
    EXPECT_EQ(t.panels(), (Panels{true, false, false, false, true, false}));
    const float left = t.timer().time_remaining();
    t.engine.run_frames(60);
    EXPECT_LT(t.timer().time_remaining(), left);
    EXPECT_FALSE(t.engine.service<adnet::AdScreen>().covered());
}

// With the ad layer up and an interstitial loaded, neither a crash nor the time-out asks for one.
TEST(FailMRTest, NeverAsksTheAdLayer) {
    TrackDay t;
    ads::AdsScript& record = ads::testing::add_game_test_record(*t.engine.scenes().active());
    // Two seconds for the ad layer to start and load before its requests are counted.
    t.engine.run_frames(120);
    // The layer would show one if asked.
    ASSERT_TRUE(ads::AdsScript::instance);
    // Loading makes requests of its own, so the later check compares with this number and not with
    // zero.
    const long requests = t.count("requestInterstitial");

    t.click("WelcomeMessgaeCancel");
    t.car_into_crash_surface();
    ASSERT_TRUE(t.child(TrackPanel::Crash).active_self());
    while (t.timer().timerIsRunning) t.engine.frame(1.0);
    t.engine.frame(engine::Engine::kHeadlessFrame);
    // Both panels have now been reached in one run, so the checks below cover the crash and the
    // time-out together.
    ASSERT_TRUE(t.child(TrackPanel::TimeOut).active_self());
    EXPECT_FALSE(t.engine.service<adnet::AdScreen>().covered());
    EXPECT_EQ(t.count("requestInterstitial"), requests);

    // The same layer does show one when something asks.
    record.LevelComplete();
    EXPECT_TRUE(t.engine.service<adnet::AdScreen>().covered());
}

}  // namespace
}  // namespace limo::game
