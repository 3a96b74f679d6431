// The steps of the mission scripts in the real gameplay scene, called through the manager's relays.
#include "game/mission_steps.h"

#include "game/dialough.h"

#include <gtest/gtest.h>

#include "platform/media/animator.h"
#include "platform/packages/path_follower.h"
#include "tests/scenes/gameplay_fixture.h"

namespace limo::game {
namespace {

using testing::Gameplay;

bool running(media::Animator* animator) {
    return animator->get_bool("IsRunning");
}

engine::Vec3 spawn_of(engine::GameObject& spawns, std::size_t k) {
    return spawns.child(k).position();
}

// The scene binds each relay only where its level needs it, but a relay itself checks no level.
TEST(MissionRelays, APassengerRelayActsInWhateverLevelItIsCalled) {
    Gameplay g(1);
    GameManager& gm = g.gm();
    ASSERT_TRUE(gm.aim4 && gm.aim5) << "the scene gives the manager every walker's animator";
    gm.aim4->set_bool("IsRunning", true);
    gm.aim5->set_bool("IsRunning", true);
    g.take_log();
    gm._StopAnim6();
    EXPECT_FALSE(running(gm.aim4));
    EXPECT_FALSE(running(gm.aim5));
    EXPECT_FALSE(gm.hh->active_self());
    EXPECT_FALSE(gm.hhh->active_self());
    EXPECT_TRUE(g.canvas_shown());
    EXPECT_TRUE(g.canvas_child(Panel::Welcome5).active_self());
    EXPECT_EQ(g.take_log(), (testing::Lines{"965841", "Reached at Pickup"}));
    g.engine.run_frames(40);
    EXPECT_EQ(panel_text(*g.gm().canves, Panel::Welcome5)->text, "Welcome Onboard, enjoy your journey");
}

// The animators the set-up takes in its own level are those of the walkers the scene gives.
TEST(MissionRelays, TheSetUpTakesTheAnimatorsOfItsLevelsWalkers) {
    struct Case {
        int stored_level;
        media::Animator* GameManager::*first;
        media::Animator* GameManager::*second;  // null: one walker
    };
    for (const Case& c :
         {Case{1, &GameManager::aim, &GameManager::aim1}, Case{2, &GameManager::aim2, &GameManager::aim3},
          Case{5, &GameManager::aim4, &GameManager::aim5}, Case{6, &GameManager::aim6, nullptr},
          Case{7, &GameManager::aim7, nullptr}, Case{8, &GameManager::aim8, &GameManager::aim9}}) {
        SCOPED_TRACE(c.stored_level);
        Gameplay g(c.stored_level);
        GameManager& gm = g.gm();
        ASSERT_GE(gm._pathFollowers.size(), c.second ? 2u : 1u);
        EXPECT_EQ(gm.*c.first, gm._pathFollowers[0]->object().get_component<media::Animator>());
        if (c.second) {
            EXPECT_EQ(gm.*c.second, gm._pathFollowers[1]->object().get_component<media::Animator>());
        }
    }
}

// Refuel twice: the car and the zone go back to the same places, and each press fades for a second.
TEST(MissionSteps, RefuelCalledTwiceMovesCarAndZoneBackAndFadesAgain) {
    Gameplay g(1);
    GameManager& gm = g.gm();
    gm._ConfirmCall();
    g.engine.run_frames(1);
    auto* fade = gm.fadeEffect->get_component<media::Animator>();
    gm._Refuel();
    EXPECT_TRUE(gm.fadeEffect->active_self());
    EXPECT_TRUE(fade->get_bool("IsTrigger"));
    EXPECT_TRUE(gm.checkPoint->active_self());
    EXPECT_FALSE(g.canvas_shown());
    g.run_seconds(0.5);
    ASSERT_TRUE(g.car_to_spawn(0));
    gm.checkPoint->set_position({0, 0, 0});
    gm._Refuel();
    EXPECT_LT(
        engine::distance(gm.car_Controller->object().position(), spawn_of(*gm.players_Spawnlocation, 3)),
        0.01f);
    EXPECT_LT(engine::distance(gm.checkPoint->position(), spawn_of(*gm.CheckPoint_Spawnlocation, 2)), 0.01f);
    // The first press's fade call ends the fade half a second into the second one; the second call
    // comes a second after its own press.
    g.run_seconds(0.55);
    EXPECT_FALSE(gm.fadeEffect->active_self());
    gm.fadeEffect->set_active(true);
    g.run_seconds(0.4);
    EXPECT_TRUE(gm.fadeEffect->active_self());
    g.run_seconds(0.1);
    EXPECT_FALSE(gm.fadeEffect->active_self());
    EXPECT_TRUE(fade->get_bool("IsTrigger")) << "the scripts never lower the fade's flag";
}

// The drops with a fade (stored levels 1 and 5) hide it a second later; the others never show it.
TEST(MissionSteps, TheFadeOfADropGoesOneSecondLaterAndItsFlagStaysUp) {
    struct Case {
        int stored_level;
        void (GameManager::*drop)();
        bool fades;
    };
    for (const Case& c :
         {Case{1, &GameManager::_Droppessanger, true}, Case{5, &GameManager::_DropPassenger6, true},
          Case{2, &GameManager::_DropPassenger3, false}, Case{6, &GameManager::_DropPassenger7, false},
          Case{7, &GameManager::_DropPassenger8, false}, Case{8, &GameManager::_DropPassenger9, false}}) {
        SCOPED_TRACE(c.stored_level);
        Gameplay g(c.stored_level);
        GameManager& gm = g.gm();
        gm._ConfirmCall();
        g.engine.run_frames(1);
        (gm.*c.drop)();
        EXPECT_EQ(gm.fadeEffect->active_self(), c.fades);
        EXPECT_TRUE(gm.car_Controller->can_control);
        EXPECT_TRUE(gm.checkPoint->active_self());
        EXPECT_TRUE(gm.triggerforActive->object().active_self());
        EXPECT_FALSE(g.canvas_shown());
        g.run_seconds(0.95);
        EXPECT_EQ(gm.fadeEffect->active_self(), c.fades);
        g.run_seconds(0.1);
        EXPECT_FALSE(gm.fadeEffect->active_self());
        EXPECT_EQ(gm.fadeEffect->get_component<media::Animator>()->get_bool("IsTrigger"), c.fades);
    }
}

// The intro's button waits its full 4.1 seconds, long after the line has been typed.
TEST(MissionSteps, TheIntroButtonShowsFourPointOneSecondsAfterTheIntroStarts) {
    Gameplay g(0);
    GameManager& gm = g.gm();
    gm._startMissionDialouge();
    EXPECT_TRUE(g.canvas_shown());
    EXPECT_TRUE(g.canvas_child(Panel::Intro).active_self());
    EXPECT_FALSE(g.canvas_child(Panel::Intro).child(kPanelButton).active_self());
    g.run_seconds(4.05);
    EXPECT_FALSE(g.canvas_child(Panel::Intro).child(kPanelButton).active_self());
    g.run_seconds(0.1);
    EXPECT_TRUE(g.canvas_child(Panel::Intro).child(kPanelButton).active_self());
}

// Where the line takes longer to type than the button's 4.1 seconds (letters far apart, as at a low frame
// rate), the button comes only once the whole line is shown.
TEST(MissionSteps, TheIntroButtonNeverShowsBeforeItsLineIsTyped) {
    Gameplay g(0);
    GameManager& gm = g.gm();
    gm.dialough->TimePause = 0.1f;  // 73 letters: 7.3 s
    gm._startMissionDialouge();
    const std::string line = "Its a fine Sunny Morning . Lets go to the Garage and pick up the Limousine";
    const ui::Text* text = panel_text(*gm.canves, Panel::Intro);
    auto& button = g.canvas_child(Panel::Intro).child(kPanelButton);
    g.run_seconds(4.2);
    EXPECT_FALSE(button.active_self());
    EXPECT_LT(text->text.size(), line.size());
    for (int frame = 0; frame < 600 && !button.active_self(); ++frame) {
        g.run_seconds(1.0 / 60);
        if (button.active_self()) {
            EXPECT_EQ(text->text, line) << "the button showed before the line's end";
        }
    }
    EXPECT_TRUE(button.active_self());
}

}  // namespace
}  // namespace limo::game
