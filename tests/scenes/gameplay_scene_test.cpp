#include "scenes/gameplay_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "ads/scene_names.h"
#include "frontend/progress.h"
#include "game/level_fail.h"
#include "game/levels.h"
#include "platform/engine/engine.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/teleport_command.h"
#include "platform/ui/elements.h"
#include "tests/scenes/gameplay_fixture.h"

namespace limo::scenes {
namespace {

using game::testing::Gameplay;

using game::Panel;

// The gameplay scene of one stored level with the scenes its outcome buttons lead to, as empty stand-ins
// that only say which one was loaded.
struct Outcome {
    Outcome(int stored_level, int unlocked) : g(stored_level) {
        g.engine.prefs().set_int("Unlock", unlocked);
        for (const char* name : {"Mainmenu", "LevelSelection", "Track"})
            g.engine.scenes().add({name, [](engine::Scene&) {}, {}});
    }
    // Long enough for the loading screen's bar to fill and the next scene to come in.
    void let_the_load_finish() { g.run_seconds(12); }
    int level() { return g.engine.prefs().get_int(frontend::kLevelKey); }
    int unlock() { return g.engine.prefs().get_int("Unlock"); }
    void show_complete_panel() {
        g.gm().canves->set_active(true);
        g.canvas_child(Panel::LevelComplete).set_active(true);
    }

    Gameplay g;
};

// Running into a building or the kerb barrier at the city's edge shows the failure panel; retry plays
// the same stored level again and home goes to the main menu, neither changing the stored progress.
TEST(GameplaySceneTest, ACrashShowsTheFailurePanelWhoseButtonsLeaveWithoutProgress) {
    struct Case {
        const char* hazard;
        engine::Vec3 car_at;  // the car's box overlaps the hazard here
        const char* button_scene;
        const char* loaded;
    };
    for (const Case& c :
         {Case{"building, retry", {14.5f, 0, 60}, scene_names::kGamePlay, scene_names::kGamePlay},
          Case{"building, home", {14.5f, 0, 60}, "Mainmenu", "Mainmenu"},
          Case{"kerb barrier, retry", {0, 0, 248.5f}, scene_names::kGamePlay, scene_names::kGamePlay}}) {
        SCOPED_TRACE(c.hazard);
        Outcome o(4, 4);
        o.g.engine.run_frames(2);
        ASSERT_FALSE(o.g.shown(o.g.canvas_child(Panel::Failure)));
        ASSERT_TRUE(packages::teleport_car(o.g.engine, {c.car_at, {}}));
        o.g.engine.run_frames(3);
        EXPECT_TRUE(o.g.canvas_shown());
        EXPECT_TRUE(o.g.shown(o.g.canvas_child(Panel::Failure)));
        EXPECT_FALSE(o.g.shown(*o.g.gm().canvesTavik));

        const engine::Scene* before = o.g.engine.scenes().active();
        ASSERT_TRUE(o.g.click("_levelfail", c.button_scene));
        o.let_the_load_finish();
        EXPECT_EQ(o.g.engine.scenes().active_name(), c.loaded);
        EXPECT_NE(o.g.engine.scenes().active(), before) << "a fresh scene, not the crashed one";
        EXPECT_EQ(o.level(), 4);
        EXPECT_EQ(o.unlock(), 4);
    }
}

// The pause panel offers the same two ways out, and leaving through them gives time back.
TEST(GameplaySceneTest, ThePausePanelRetriesOrGoesHome) {
    for (const char* scene : {scene_names::kGamePlay, "Mainmenu"}) {
        SCOPED_TRACE(scene);
        Outcome o(5, 6);
        ASSERT_TRUE(o.g.click("Pause"));
        ASSERT_EQ(o.g.engine.time_scale(), 0);
        const engine::Scene* before = o.g.engine.scenes().active();
        ASSERT_TRUE(o.g.click("_levelfail", scene));
        EXPECT_EQ(o.g.engine.time_scale(), 1);
        o.let_the_load_finish();
        EXPECT_NE(o.g.engine.scenes().active(), before);
        EXPECT_EQ(o.g.engine.scenes().active_name(), scene);
        EXPECT_EQ(o.level(), 5);
        EXPECT_EQ(o.unlock(), 6);
    }
}

// The level complete panel's two buttons store the progress and load what comes next.
TEST(GameplaySceneTest, TheCompletePanelsButtonsStoreProgress) {
    struct Case {
        int stored_level;
        const char* command;
        const char* argument;
        bool clickable;
        const char* loaded;  // after the load, when clickable
        int level, unlock;
    };
    for (const Case& c : {Case{1, "_levelnext", scene_names::kGamePlay, true, scene_names::kGamePlay, 2, 2},
                          Case{2, "_levelnext", scene_names::kGamePlay, true, "Track", 3, 3},
                          Case{9, "_levelnext", scene_names::kGamePlay, false, nullptr, 9, 9},
                          Case{9, "_levelcomplete", "LevelSelection", true, "LevelSelection", 0, 10},
                          Case{4, "_levelcomplete", "LevelSelection", true, "LevelSelection", 0, 5}}) {
        SCOPED_TRACE(std::to_string(c.stored_level) + " " + c.command);
        Outcome o(c.stored_level, c.stored_level);
        o.show_complete_panel();
        EXPECT_EQ(o.g.click(c.command, c.argument), c.clickable);
        if (c.clickable) {
            o.let_the_load_finish();
            EXPECT_EQ(o.g.engine.scenes().active_name(), c.loaded);
        }
        EXPECT_EQ(o.level(), c.level);
        EXPECT_EQ(o.unlock(), c.unlock);
    }
}

// Every row of the level table names what the gameplay scene has: its route group and spawn points, a car in
// its player slot, passengers that are the scene's only walking path followers (the pick-up starts followers
// 0 and 1), stages that hide only mission panels, and a welcome panel whose button and first passenger's walk
// are bound to the ride's relays.
TEST(GameplaySceneTest, EveryRowOfTheLevelTableNamesWhatTheSceneHas) {
    for (const game::StoredLevel& level : game::stored_levels()) {
        if (std::string_view(level.scene) != scene_names::kGamePlay) continue;
        SCOPED_TRACE("stored level " + std::to_string(level.stored_level));
        Gameplay g(level.stored_level);
        engine::Scene& scene = *g.engine.scenes().active();
        game::GameManager& gm = g.gm();
        const std::size_t zones = scene.find("CheckPoint_Spawnlocation")->child_count();
        const std::size_t players = scene.find("players_Spawnlocation")->child_count();
        EXPECT_LT(level.route_group, scene.find("triggers_Spawnlocation")->child_count());
        EXPECT_LT(level.zone_spawn, zones);
        EXPECT_LT(level.car_spawn, players);
        EXPECT_TRUE(gm.players[level.car]) << "no car in the level's player slot";
        ASSERT_TRUE(g.zone() || level.offer) << "a level without a call shows its zone at once";

        std::vector<engine::GameObject*> walking;
        for (packages::PathFollower* f : gm._pathFollowers) walking.push_back(&f->object());
        std::vector<engine::GameObject*> passengers;
        for (game::Walker w : level.walkers) passengers.push_back(gm.walker(w));
        EXPECT_EQ(walking, passengers);

        for (const game::Stage& stage : level.stages)
            EXPECT_LT(game::index_of(stage.hides_up_to), game::index_of(Panel::Pause));
        if (level.refuel) {
            EXPECT_LT(level.refuel->zone_spawn, zones);
            EXPECT_LT(level.refuel->car_spawn, players);
        }
        if (!level.ride) continue;
        const game::PassengerRide& ride = *level.ride;
        EXPECT_LT(ride.drop_zone_spawn, zones);
        if (ride.drop_car_spawn) {
            EXPECT_LT(*ride.drop_car_spawn, players);
        }
        EXPECT_LT(game::index_of(ride.drop_hides_up_to), game::index_of(Panel::Pause));
        auto* drop = game::panel_of(*gm.canves, ride.welcome_panel)
                         .child(game::kPanelButton)
                         .get_component<ui::Button>();
        ASSERT_TRUE(drop);
        EXPECT_TRUE(drop->has_command(ride.drop_relay));
        ASSERT_FALSE(level.walkers.empty());
        const auto& ends =
            gm.walker(level.walkers.front())->get_component<packages::PathFollower>()->on_path_end;
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends.front().name, ride.arrival_relay);
    }
}

// The HUD's timer shows what the level timer has left, not a fixed text.
TEST(GameplaySceneTest, TheHudTimerFollowsTheLevelTimer) {
    Gameplay g(4);
    auto* timer = g.gm().levelfail;
    ASSERT_TRUE(timer);
    g.run_seconds(65);
    EXPECT_EQ(timer->timeText, g.engine.scenes().active()->find("HUD/Timer")->get_component<ui::Text>());
    EXPECT_EQ(timer->timeText->text, "08:55");
}

}  // namespace
}  // namespace limo::scenes
