#include "scenes/gameplay_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "../game/gameplay_fixture.h"
#include "game/level_fail.h"
#include "platform/engine/engine.h"
#include "platform/packages/teleport_command.h"
#include "platform/ui/elements.h"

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
    int level() { return g.engine.prefs().get_int("Level"); }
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
    for (const Case& c : {Case{"building, retry", {14.5f, 0, 60}, "GamePlay", "GamePlay"},
                          Case{"building, home", {14.5f, 0, 60}, "Mainmenu", "Mainmenu"},
                          Case{"kerb barrier, retry", {0, 0, 248.5f}, "GamePlay", "GamePlay"}}) {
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
    for (const char* scene : {"GamePlay", "Mainmenu"}) {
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
    for (const Case& c : {Case{1, "_levelnext", "GamePlay", true, "GamePlay", 2, 2},
                          Case{2, "_levelnext", "GamePlay", true, "Track", 3, 3},
                          Case{9, "_levelnext", "GamePlay", false, nullptr, 9, 9},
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
