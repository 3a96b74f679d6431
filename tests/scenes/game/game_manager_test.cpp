/*
 * Checks the manager that opens a gameplay level, pauses it and runs its phone call. Each test
 * builds a whole GamePlay scene for one stored level, acts through button clicks or direct
 * commands, and reads the result from the manager's references, the panels and the log. The phone
 * tests follow one timetable in game time: silence, a ring of five seconds, silence again, until a
 * call is accepted. Accepting the call is what shows the zone and the guide in those levels.
 * Taking the log empties it, so each comparison sees only the lines since the last one.
 */
#include "game/game_manager.h"

#include <memory>
#include <string_view>

#include <gtest/gtest.h>

#include "ads/scene_names.h"
#include "frontend/progress.h"
#include "game/level_fail.h"
#include "game/levels.h"
#include "platform/media/animator.h"
#include "platform/media/application.h"
#include "platform/media/audio.h"
#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/on_foot_control_canvas.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "tests/scenes/gameplay_fixture.h"

namespace limo::game {
namespace {

using testing::Gameplay;
using testing::Lines;

// ---- Instance --------------------------------------------------------------------------------------------

TEST(GameManagerInstance, AfterANewGameplaySceneReplacesTheOldOneItIsTheNewScenesManager) {
    Gameplay g(4);
    GameManager* first = GameManager::Instance(g.engine);
    ASSERT_TRUE(first);
    EXPECT_EQ(&first->object().scene(), g.engine.scenes().active());
    g.engine.scenes().load(scene_names::kGamePlay);
    // The new scene is in place only after a frame has run.
    g.engine.frame(engine::Engine::kHeadlessFrame);
    GameManager* second = GameManager::Instance(g.engine);
    ASSERT_TRUE(second);
    // The scenes are compared rather than the two manager pointers, because a new object may be
    // given the address of a destroyed one.
    EXPECT_EQ(&second->object().scene(), g.engine.scenes().active());
    EXPECT_EQ(GameManager::Instance(g.engine), second);
}

TEST(GameManagerInstance, ReadsAbsentInASceneWithoutAManagerAndIsFoundAgainLater) {
    Gameplay g(4);
    ASSERT_TRUE(GameManager::Instance(g.engine));
    g.engine.scenes().add({"Empty", [](engine::Scene& s) { s.create("Nothing"); }, {}});
    g.engine.scenes().load("Empty");
    g.engine.frame(engine::Engine::kHeadlessFrame);
    // The earlier lookup found a manager that went with its scene, so a remembered pointer must
    // not come back here.
    EXPECT_EQ(GameManager::Instance(g.engine), nullptr);
    g.engine.scenes().load(scene_names::kGamePlay);
    g.engine.frame(engine::Engine::kHeadlessFrame);
    ASSERT_TRUE(GameManager::Instance(g.engine));
    EXPECT_EQ(&GameManager::Instance(g.engine)->object().scene(), g.engine.scenes().active());
}

TEST(GameManagerInstance, AManagerOfAnotherEngineIsNeverReturned) {
    // The first engine stays alive while the second is used, so a lookup remembered for the whole
    // process would return the wrong manager.
    auto first = std::make_unique<Gameplay>(4);
    GameManager* old = GameManager::Instance(first->engine);
    Gameplay second(4);
    EXPECT_NE(GameManager::Instance(second.engine), old);
    EXPECT_EQ(&GameManager::Instance(second.engine)->engine(), &second.engine);
}

// ---- wiring per level ------------------------------------------------------------------------------------

struct WiringCase {
    int stored_level;
    // One value serves both, as the parking zone and the guide are shown or hidden together at the
    // start.
    bool zone_and_trigger_shown;
    bool on_foot_controls;
    // True for the levels that open with a call; their zone and guide wait for it.
    bool phone_scheduled;
};

class Wiring : public ::testing::TestWithParam<WiringCase> {};

TEST_P(Wiring, TheStartSwitchesTheLevelsOpeningState) {
    const WiringCase& c = GetParam();
    Gameplay g(c.stored_level);
    GameManager& gm = g.gm();
    EXPECT_EQ(g.zone() != nullptr, c.zone_and_trigger_shown);
    EXPECT_EQ(g.guide() != nullptr, c.zone_and_trigger_shown);
    EXPECT_EQ(gm.checkPoint->active_self(), c.zone_and_trigger_shown);
    EXPECT_TRUE(gm.checkPoint->get_component<Checkpoint>()) << "the live zone replaces the template";
    EXPECT_FALSE(gm.checkPoint->is_template());
    EXPECT_EQ(gm.canvesTavik->active_self(), c.on_foot_controls);
    EXPECT_EQ(gm.ringing_routine_running(), c.phone_scheduled);
    EXPECT_TRUE(gm.car_Controller);
    EXPECT_TRUE(gm.car_Controller->object().compare_tag("Player"));
    EXPECT_TRUE(gm.dialough);
    EXPECT_TRUE(gm.loading);
    EXPECT_TRUE(gm.level1Controller && gm.level2Controller && gm.level3Controller && gm.level6Controller &&
                gm.level7Controller && gm.level8Controller && gm.level9Controller);
    // Only stored level 0 starts on foot, so there the first vehicle must not be made the player's
    // at once.
    EXPECT_EQ(gm.car_SceneManager->register_first_vehicle_as_player, c.stored_level != 0);
    // Stored level 9 is the last, so its complete panel has no next level to offer.
    EXPECT_EQ(next_level_button(*gm.canves).get_component<ui::Button>()->interactable, c.stored_level != 9);
}

// Levels 0 and 9 open with the zone in view and no phone, the others the other way round. Stored
// level 3 is not here because it has no layout in this scene.
INSTANTIATE_TEST_SUITE_P(
    GameManager, Wiring,
    ::testing::Values(WiringCase{0, true, true, false}, WiringCase{1, false, false, true},
                      WiringCase{2, false, false, true}, WiringCase{4, false, false, true},
                      WiringCase{5, false, false, true}, WiringCase{6, false, false, true},
                      WiringCase{7, false, false, true}, WiringCase{8, false, false, true},
                      WiringCase{9, true, false, false}),
    [](const auto& test) { return "StoredLevel" + std::to_string(test.param.stored_level); });

struct WalkerCase {
    int stored_level;
    std::vector<std::string> walkers;  // the path followers of the level, in order
};

class Walkers : public ::testing::TestWithParam<WalkerCase> {};

TEST_P(Walkers, ThePathFollowersAreTheLevelsPassengersInOrder) {
    Gameplay g(GetParam().stored_level);
    // Names are collected in list order and compared as a whole, so a swapped, missing or extra
    // walker fails.
    std::vector<std::string> names;
    for (auto* follower : g.gm()._pathFollowers) names.push_back(follower->object().name());
    EXPECT_EQ(names, GetParam().walkers);
}

INSTANTIATE_TEST_SUITE_P(GameManager, Walkers,
                         ::testing::Values(WalkerCase{0, {}}, WalkerCase{1, {"gg", "ggg"}},
                                           WalkerCase{2, {"ff", "fff"}}, WalkerCase{4, {}},
                                           WalkerCase{5, {"hh", "hhh"}}, WalkerCase{6, {"players10"}},
                                           WalkerCase{7, {"players13"}},
                                           WalkerCase{8, {"players15", "players16"}}, WalkerCase{9, {}}),
                         [](const auto& test) {
                             return "StoredLevel" + std::to_string(test.param.stored_level);
                         });

TEST(GameManager, AStoredLevelWithoutALayoutBuildsNothingAndSaysSoOnce) {
    // Level 3 lies inside the range of stored levels but belongs to the track; 10 and -1 lie
    // outside it on either side.
    for (int level : {3, 10, -1}) {
        Gameplay g(level);
        // Twelve seconds go past the time of a first ring at 5 s, so a phone scheduled by mistake
        // would show up in the log.
        g.run_seconds(12);
        EXPECT_EQ(g.engine.find_first<packages::VehicleController>(), nullptr) << level;
        EXPECT_EQ(g.zone(), nullptr) << level;
        EXPECT_EQ(g.guide(), nullptr) << level;
        // Comparing the whole log proves both that the message came once and that nothing else was
        // written.
        EXPECT_EQ(g.take_log(), Lines{"GamePlay has no layout for stored level " + std::to_string(level) +
                                      "; nothing to play"});
        EXPECT_EQ(g.engine.prefs().get_int(frontend::kLevelKey), level) << "the stored progress is kept";
        // The pause panel must work even with no level behind it.
        EXPECT_TRUE(g.click("Pause"));
        EXPECT_TRUE(g.click("Resume"));
    }
}

// A copy (as a clone of a template gets) keeps the references the scene set, not the phone's state.
TEST(GameManager, ACopyKeepsTheSceneReferencesIncludingTheWalkersAnimators) {
    Gameplay g(4);
    const GameManager& original = g.gm();
    GameManager copy(original);
    EXPECT_EQ(copy.canves, original.canves);
    EXPECT_EQ(copy.phone, original.phone);
    // Goes through the animator references by pointer to member, so a new one has to be added to
    // this list to be covered.
    for (auto field : {&GameManager::aim, &GameManager::aim1, &GameManager::aim2, &GameManager::aim3,
                       &GameManager::aim4, &GameManager::aim5, &GameManager::aim6, &GameManager::aim7,
                       &GameManager::aim8, &GameManager::aim9}) {
        // Without this, two null references would count as equal and the check would prove
        // nothing.
        ASSERT_TRUE(original.*field);
        EXPECT_EQ(copy.*field, original.*field);
    }
    // The original has its phone scheduled in stored level 4, so this shows that the running
    // routine is not carried over.
    EXPECT_FALSE(copy.ringing_routine_running());
}

// ---- pause -----------------------------------------------------------------------------------------------

TEST(GameManager, PauseFreezesGameTimeUntilResumeAndOnlyStoredLevel0GetsTheOnFootControlsBack) {
    // Level 0 is the one played on foot, and level 4 stands for those that start in the car.
    for (int level : {0, 4}) {
        Gameplay g(level);
        ASSERT_TRUE(g.click("Pause"));
        EXPECT_EQ(g.engine.time_scale(), 0.0f);
        EXPECT_TRUE(g.shown(*g.gm().pause));
        EXPECT_FALSE(g.gm().canvesTavik->active_self());
        // A click reports false when another panel lies over the button.
        EXPECT_FALSE(g.click("Pause")) << "the pause panel covers the pause button";
        ASSERT_TRUE(g.click("Resume"));
        EXPECT_EQ(g.engine.time_scale(), 1.0f);
        EXPECT_FALSE(g.gm().pause->active_self());
        EXPECT_FALSE(g.canvas_shown());
        EXPECT_EQ(g.gm().canvesTavik->active_self(), level == 0);
    }
}

TEST(GameManager, AfterPauseTheLevelTimerStandsStillUntilResume) {
    Gameplay g(4);
    LevelFail* timer = g.gm().levelfail;
    ASSERT_TRUE(timer);
    g.run_seconds(2);
    ASSERT_TRUE(timer->timerIsRunning);
    ASSERT_TRUE(g.click("Pause"));
    // The pause stops the timer by its own flag as well as by the time scale, and the resume must
    // set the flag again.
    EXPECT_FALSE(timer->timerIsRunning);
    const float left = timer->time_remaining();
    const double game_time = g.engine.time().time;
    g.run_seconds(30);
    // Compared exactly, since nothing may be subtracted while paused, even over 30 seconds of
    // frames.
    EXPECT_EQ(timer->time_remaining(), left);
    EXPECT_EQ(g.engine.time().time, game_time);
    ASSERT_TRUE(g.click("Resume"));
    EXPECT_TRUE(timer->timerIsRunning);
    g.run_seconds(1);
    // The tolerance of 0.05 s leaves room for about three frames.
    EXPECT_NEAR(timer->time_remaining(), left - 1.0f, 0.05f);
}

TEST(GameManager, APauseAfterTheTimeRanOutGivesBackTheFailurePanelAndNoSecondTimeOut) {
    Gameplay g(9);
    // Counts the messages since the last call, because taking the log empties it; that is why the
    // second call below expects 0.
    auto time_outs = [&g] {
        Lines log = g.take_log();
        return std::count(log.begin(), log.end(), "Time has run out!");
    };
    // Runs past the end of this level's countdown.
    g.run_seconds(601);
    ASSERT_EQ(time_outs(), 1);
    ASSERT_TRUE(g.canvas_child(Panel::Failure).active_self());
    // The failure panel covers the pause button; the commands themselves, a pause twice and one resume.
    g.gm().Pause();
    // The second pause must not replace what the first one set aside, or the one resume would not
    // lead back to the failure panel.
    g.gm().Pause();
    ASSERT_TRUE(g.click("Resume"));
    EXPECT_TRUE(g.canvas_shown());
    EXPECT_TRUE(g.canvas_child(Panel::Failure).active_self());
    // Resuming restarts only a timer that was running when the pause came; this one had already
    // ended, and starting it would bring a second time-out.
    EXPECT_FALSE(g.gm().levelfail->timerIsRunning);
    g.run_seconds(2);
    EXPECT_EQ(time_outs(), 0);
}

TEST(GameManager, RateUsOpensTheStorePage) {
    Gameplay g(4);
    auto& app = g.engine.service<media::Application>();
    // The opener is replaced by one that only reports success, so no browser starts and the
    // address can be read from the application's list.
    app.set_opener([](const std::vector<std::string>&) { return true; });
    g.click("Pause");
    ASSERT_TRUE(g.click("RU"));
    ASSERT_EQ(app.opened().size(), 1u);
    EXPECT_NE(app.opened()[0].find("store"), std::string::npos);
}

// ---- the phone -------------------------------------------------------------------------------------------

// Runs until `seconds` of game time after the manager started (frame 1).
void run_until(Gameplay& g, double seconds) {
    // The manager starts one frame into game time, so the target moves by a frame, and the tiny
    // margin keeps rounding in the summed times from adding another. The target is absolute: calls
    // in one test must go up in time, and a time already reached runs nothing.
    while (g.engine.time().time < seconds + engine::Engine::kHeadlessFrame - 1e-9)
        g.engine.frame(engine::Engine::kHeadlessFrame);
}

bool phone_shown(Gameplay& g) {
    return g.gm().phone->object().active_self();
}
bool phone_ringing(Gameplay& g) {
    // Ringing means both the animation flag and the sound; either one alone does not count.
    return g.gm().phone->object().get_component<media::Animator>()->get_bool("ringing") &&
           g.gm().phone->object().get_component<media::AudioSource>()->is_playing();
}

// Stored level 4 rings: each case plays the phone from the manager's start.
TEST(Ringing, FirstRingAtFiveSecondsThenEveryTen) {
    auto owned = std::make_unique<Gameplay>(4);
    Gameplay& g = *owned;

    EXPECT_EQ(g.take_log(), Lines{"Out"});
    // The checks stand 0.05 s, three frames, on each side of a change: shown at 5 s, hidden at 10
    // s and shown again at 15 s.
    run_until(g, 4.95);
    EXPECT_FALSE(phone_shown(g));
    run_until(g, 5.05);
    EXPECT_TRUE(phone_shown(g));
    EXPECT_TRUE(phone_ringing(g));
    // The first line was already taken above, so the ring itself writes this pair, and the ring at
    // 15 s writes the same pair again.
    EXPECT_EQ(g.take_log(), (Lines{"Out", "INNNN"}));
    run_until(g, 9.95);
    EXPECT_TRUE(phone_shown(g));
    run_until(g, 10.05);
    EXPECT_FALSE(phone_shown(g));
    EXPECT_FALSE(phone_ringing(g));
    run_until(g, 15.05);
    EXPECT_TRUE(phone_shown(g));
    EXPECT_EQ(g.take_log(), (Lines{"Out", "INNNN"}));
}

TEST(Ringing, PickAndAcceptDuringTheFirstRing) {
    auto owned = std::make_unique<Gameplay>(4);
    Gameplay& g = *owned;

    // Two seconds into the first ring, which lasts from 5 to 10 s.
    run_until(g, 7);
    ASSERT_TRUE(g.click("_PickCall"));
    EXPECT_FALSE(phone_ringing(g));
    EXPECT_TRUE(phone_shown(g)) << "the phone stays until its ring period ends";
    // A phone already picked up must not be picked up a second time while it is still in view.
    EXPECT_FALSE(g.gm().phone->interactable);
    ASSERT_TRUE(g.click("_ConfirmCall"));
    EXPECT_TRUE(g.zone());
    EXPECT_TRUE(g.guide());
    run_until(g, 10.05);
    EXPECT_FALSE(phone_shown(g));
    // Accepting does not stop the routine at once. It still hides the phone at 10 s, and it has
    // ended by the time the next ring would be due at 15 s.
    EXPECT_TRUE(g.gm().ringing_routine_running());
    run_until(g, 15.05);
    EXPECT_FALSE(g.gm().ringing_routine_running());
    g.take_log();
    // Rings would have come at 25 and 35 s, so an empty log up to 40 s shows that the phone has
    // gone quiet.
    run_until(g, 40);
    EXPECT_EQ(g.take_log(), Lines{});
    EXPECT_FALSE(phone_shown(g));
}

TEST(Ringing, PauseInTheMiddleOfARingHoldsItInGameTime) {
    auto owned = std::make_unique<Gameplay>(4);
    Gameplay& g = *owned;

    run_until(g, 7);
    ASSERT_TRUE(g.click("Pause"));
    // A minute of frames while paused, far more than the three seconds left of this ring.
    g.engine.run_frames(60 * 60);
    EXPECT_TRUE(phone_shown(g));
    ASSERT_TRUE(g.click("Resume"));
    // The pause came at 7 s, so the ring has 3 s to go: 174 frames reach 9.9 s with the phone
    // still there, and the next 12 pass 10 s.
    g.engine.run_frames(static_cast<int>(2.9 * 60));
    EXPECT_TRUE(phone_shown(g));
    g.engine.run_frames(static_cast<int>(0.2 * 60));
    EXPECT_FALSE(phone_shown(g));
}

TEST(Ringing, DeclineWhileTheRoutineRunsRingsAgainAndTheNextRingIsClickable) {
    auto owned = std::make_unique<Gameplay>(4);
    Gameplay& g = *owned;

    run_until(g, 7);
    ASSERT_TRUE(g.click("_PickCall"));
    ASSERT_TRUE(g.click("_CancelCall"));
    EXPECT_FALSE(g.canvas_shown());
    EXPECT_FALSE(g.zone());
    // The next ring keeps to the old timetable. Had the decline started the routine afresh at 7 s,
    // the phone would have come at 12 s.
    run_until(g, 15.05);
    EXPECT_TRUE(phone_shown(g));
    // Picking up had switched the button off, so the new ring must switch it on again or the call
    // could not be taken.
    EXPECT_TRUE(g.gm().phone->interactable);
    ASSERT_TRUE(g.click("_PickCall"));
    ASSERT_TRUE(g.click("_ConfirmCall"));
    EXPECT_TRUE(g.zone());
}

TEST(Ringing, DeclineAfterTheRoutineEndedStartsItAgainFromSilence) {
    auto owned = std::make_unique<Gameplay>(4);
    Gameplay& g = *owned;

    run_until(g, 7);
    ASSERT_TRUE(g.click("_PickCall"));
    // The call is picked up but neither accepted nor declined, and the routine ends by itself in
    // the meantime.
    run_until(g, 20);
    EXPECT_FALSE(g.gm().ringing_routine_running());
    g.take_log();
    ASSERT_TRUE(g.click("_CancelCall"));
    // With no routine left to ring again, the decline has to start one, or the level could not go
    // on.
    EXPECT_TRUE(g.gm().ringing_routine_running());
    EXPECT_EQ(g.take_log(), Lines{"Out"});
    // The new routine begins with its full five seconds of silence, counted from the decline:
    // nothing at 4.9 s, the phone at 5.1 s.
    g.run_seconds(4.9);
    EXPECT_FALSE(phone_shown(g));
    g.run_seconds(0.2);
    EXPECT_TRUE(phone_shown(g));
    EXPECT_TRUE(g.gm().phone->interactable);
    EXPECT_EQ(g.take_log(), (Lines{"Out", "INNNN"}));
    ASSERT_TRUE(g.click("_PickCall"));
    ASSERT_TRUE(g.click("_ConfirmCall"));
    EXPECT_TRUE(g.zone());
}

TEST(Phone, StoredLevels0And9NeverRing) {
    for (int level : {0, 9}) {
        Gameplay g(level);
        // Long enough for rings at 5, 15 and 25 s, had one been scheduled.
        g.run_seconds(30);
        EXPECT_FALSE(phone_shown(g)) << level;
        for (const auto& line : g.take_log()) EXPECT_NE(line, "INNNN") << level;
    }
}

// The call panel shows the caller and types the message of the level's offer.
TEST(Phone, EveryOfferShowsItsCallerAndMessage) {
    // Counted so that the test cannot pass by skipping every row.
    int offers = 0;
    for (const StoredLevel& row : stored_levels()) {
        // Rows without a call or played in another scene are left out. The string_view makes this
        // a comparison of the text and not of pointers.
        if (!row.offer || std::string_view(row.scene) != scene_names::kGamePlay) continue;
        SCOPED_TRACE(row.stored_level);
        ++offers;
        Gameplay g(row.stored_level);
        // Just past the start of the first ring at 5 s, as the pick-up button can be clicked only
        // while the phone is shown.
        g.run_seconds(5.1);
        ASSERT_TRUE(g.click("_PickCall"));
        const std::string message = row.offer->message;
        // The message is typed out over time, and one frame for each character must be enough to
        // complete it.
        g.engine.run_frames(static_cast<int>(message.size()));
        EXPECT_EQ(call_caller(*g.gm().canves)->text, row.offer->caller);
        EXPECT_EQ(call_message(*g.gm().canves)->text, message);
    }
    EXPECT_EQ(offers, 7) << "stored levels 1, 2 and 4 to 8 take calls";
}

}  // namespace
}  // namespace limo::game
