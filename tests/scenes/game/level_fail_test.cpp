#include "game/level_fail.h"

#include <gtest/gtest.h>

#include "ads/ads_script.h"
#include "platform/adnet/ad_screen.h"
#include "platform/media/game_events.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/ads/ads_fixture.h"
#include "tests/scenes/gameplay_fixture.h"

namespace limo::game {
namespace {

using Panels = std::vector<bool>;  // mission canvas, then its children 1 to 6

// The real gameplay scene of stored level 9 (no phone call) with its level timer and a hazard a little
// ahead of the car; with or without the ad layer (interstitials loaded, start-up's scene move
// cancelled).
struct Hazard {
    explicit Hazard(bool with_ads) {
        engine::Scene& scene = *g.engine.scenes().active();
        if (with_ads) ads::testing::add_game_test_record(scene);
        // One more part of the scene's hazard body, a little ahead of the car; the body's object carries
        // the scene's level timer, which the manager found when it started.
        hazard = &scene.find("World/Hazards")->create_child("Hazard");
        hazard->set_position(g.car().object().position() + engine::Vec3{0, 0, 30});
        hazard->add_component<physics::BoxCollider>(engine::Vec3{4, 4, 4}, engine::Vec3{0, 2, 0});
        timer = g.gm().levelfail;
        // The scene's first frame has started the timer; the ad layer needs a while to load its
        // interstitials.
        g.engine.run_frames(with_ads ? 120 : 0);
    }

    Panels panels() {
        auto& canvas = *g.gm().canves;
        Panels out{canvas.active_self()};
        for (Panel p : {Panel::LevelComplete, Panel::Refuel, Panel::Welcome1, Panel::Welcome2, Panel::Failure,
                        Panel::Spare})
            out.push_back(panel_of(canvas, p).active_self());
        return out;
    }
    bool covered() { return g.engine.service<adnet::AdScreen>().covered(); }
    // Closes the interstitial and gives the ad layer time to load the next one.
    void close_ad() {
        ASSERT_TRUE(g.engine.service<adnet::AdScreen>().close_top(adnet::AdScreen::CloseReason::CloseButton));
        g.engine.run_frames(120);
        ASSERT_FALSE(covered());
    }
    void run_out_the_clock() {
        while (timer->timerIsRunning) g.engine.frame(1.0);
        g.engine.frame(engine::Engine::kHeadlessFrame);
    }
    void crash() {
        ASSERT_TRUE(packages::teleport_car(g.engine, {hazard->position(), {}}));
        g.engine.run_frames(3);
    }
    long count(const std::string& line) {
        auto all = g.engine.log().captured();
        return std::count(all.begin(), all.end(), line);
    }

    testing::Gameplay g{9};
    engine::GameObject* hazard = nullptr;
    LevelFail* timer = nullptr;
};

const Panels kFailurePanel{true, false, false, false, false, true, false};

TEST(LevelFailTest, CountsDownTenMinutesShowingTheTimeLeft) {
    Hazard h(false);
    EXPECT_TRUE(h.timer->timerIsRunning);
    EXPECT_EQ(h.timer->timeText->text, "10:00");
    EXPECT_NEAR(h.timer->time_remaining(), 600.0f - 1.0f / 60, 0.001f);
    // The clock runs out about ten minutes in, not before.
    for (int i = 0; i < 598; ++i) h.g.engine.frame(1.0);
    EXPECT_EQ(h.count("Time has run out!"), 0);
    EXPECT_NEAR(h.timer->time_remaining(), 2.0f - 1.0f / 60, 0.01f);
    EXPECT_EQ(h.timer->timeText->text, "00:02");
    EXPECT_TRUE(h.timer->timeText->alarm) << "the last shown minute is an alarm";
    h.run_out_the_clock();
    EXPECT_EQ(h.count("Time has run out!"), 1);
    EXPECT_EQ(h.timer->time_remaining(), 0.0f);
    EXPECT_EQ(h.timer->timeText->text, "00:00");
    EXPECT_EQ(h.panels(), kFailurePanel);
    EXPECT_FALSE(h.g.gm().canvesTavik->active_self());
}

// The clock says when its last minute begins: 01:00 is no alarm yet, 00:59 is.
TEST(LevelFailTest, TheLastShownMinuteIsAnAlarm) {
    Hazard h(false);
    EXPECT_EQ(h.timer->timeText->style, ui::TextStyle::CountDown);
    EXPECT_FALSE(h.timer->timeText->alarm);
    while (h.timer->timeText->text != "01:00") h.g.engine.frame(0.25);
    EXPECT_FALSE(h.timer->timeText->alarm);
    while (h.timer->timeText->text != "00:59") h.g.engine.frame(0.25);
    EXPECT_TRUE(h.timer->timeText->alarm);
}

// A crash says so and that the level failed; running out of time only that it failed.
TEST(LevelFailTest, PublishesTheCrashAndTheFailure) {
    Hazard h(false);
    std::vector<media::GameEvent> heard;
    h.g.engine.service<media::GameEvents>().subscribe([&](media::GameEvent e) { heard.push_back(e); });
    h.crash();
    EXPECT_EQ(heard, (std::vector{media::GameEvent::Crash, media::GameEvent::LevelFailed}));
    heard.clear();
    h.run_out_the_clock();
    EXPECT_EQ(heard, std::vector{media::GameEvent::LevelFailed});
}

TEST(LevelFailTest, AStoppedTimerKeepsItsText) {
    Hazard h(false);
    h.timer->timerIsRunning = false;
    const std::string shown = h.timer->timeText->text;
    h.g.engine.run_frames(300);
    EXPECT_EQ(h.timer->timeText->text, shown);
}

TEST(LevelFailTest, OnlyTheCarTaggedPlayerCrashes) {
    Hazard h(true);
    auto& box = h.g.engine.scenes().active()->create("Crate");
    box.set_position(h.hazard->position() + engine::Vec3{0, 3, 0});
    box.add_component<physics::Rigidbody>(50.0f);
    box.add_component<physics::BoxCollider>(engine::Vec3{1, 1, 1});
    h.g.engine.run_frames(30);
    EXPECT_FALSE(h.covered());
    EXPECT_FALSE(h.panels()[5]);

    h.crash();
    EXPECT_EQ(h.panels(), kFailurePanel);
    EXPECT_TRUE(h.covered());
    EXPECT_TRUE(h.timer->timerIsRunning);
}

TEST(LevelFailTest, TimeOutThenCrashThenTimeOutEachAskForAnInterstitial) {
    Hazard h(true);
    ASSERT_FALSE(h.covered());

    h.run_out_the_clock();
    EXPECT_TRUE(h.covered());
    EXPECT_EQ(h.panels(), kFailurePanel);
    h.close_ad();

    // The panel was dismissed by the player; the crash brings it and an interstitial back.
    h.g.canvas_child(Panel::Failure).set_active(false);
    h.crash();
    EXPECT_TRUE(h.covered());
    EXPECT_EQ(h.panels(), kFailurePanel);
    h.close_ad();

    // Switching a timed-out clock on again goes straight back to the time-out steps.
    h.g.canvas_child(Panel::Failure).set_active(false);
    h.timer->timerIsRunning = true;
    h.g.engine.frame(engine::Engine::kHeadlessFrame);
    EXPECT_EQ(h.count("Time has run out!"), 2);
    EXPECT_TRUE(h.covered());
    EXPECT_EQ(h.panels(), kFailurePanel);
}

TEST(LevelFailTest, CrashThenCrashThenTimeOutEachAskForAnInterstitial) {
    Hazard h(true);
    const engine::Vec3 clear_of_it = h.g.car().object().position();

    h.crash();
    EXPECT_TRUE(h.covered());
    EXPECT_EQ(h.panels(), kFailurePanel);
    h.close_ad();

    // Backed off and into it again: the crash steps, the ad request included, all over.
    h.g.canvas_child(Panel::Failure).set_active(false);
    ASSERT_TRUE(packages::teleport_car(h.g.engine, {clear_of_it, {}}));
    h.g.engine.run_frames(3);
    EXPECT_FALSE(h.covered());
    h.crash();
    EXPECT_TRUE(h.covered());
    EXPECT_EQ(h.panels(), kFailurePanel);
    EXPECT_EQ(h.count("Time has run out!"), 0);
    h.close_ad();

    // The count-down went on behind the panel; running out shows it again with one more request.
    h.g.canvas_child(Panel::Failure).set_active(false);
    EXPECT_TRUE(h.timer->timerIsRunning);
    h.run_out_the_clock();
    EXPECT_EQ(h.count("Time has run out!"), 1);
    EXPECT_TRUE(h.covered());
    EXPECT_EQ(h.panels(), kFailurePanel);
}

TEST(LevelFailTest, WithoutTheAdLayerTheFailureStillShows) {
    Hazard h(false);
    ASSERT_FALSE(ads::AdsScript::instance);
    h.crash();
    EXPECT_EQ(h.panels(), kFailurePanel);
    h.run_out_the_clock();
    EXPECT_EQ(h.count("Time has run out!"), 1);
    EXPECT_EQ(h.panels(), kFailurePanel);
}

}  // namespace
}  // namespace limo::game
