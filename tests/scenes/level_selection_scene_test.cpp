/*
 * Drives the level selection screen through simulated clicks and reads back the stored
 * preferences, the texts shown and the scene that ends up active. Most tests use a helper that
 * stores the unlock value, registers empty target scenes and brings the screen up. The last one
 * registers the real level scenes instead, to time the way from the click to the level.
 * Preferences are written before the scene is loaded, and frames must run after a tap for the
 * scene change to happen.
 */
#include "scenes/level_selection_scene.h"
#include "ads/scene_names.h"
#include "scenes/build_list.h"
#include "scenes/gameplay_scene.h"
#include "scenes/track_scene.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "frontend/progress.h"
#include "game/levels.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui_system.h"

namespace limo::scenes {
namespace {

// The real level selection screen, with stand-ins for the scenes it leads to.
struct LevelScreen {
    // The unlock value has to be stored before the load, so that the screen comes up with the
    // right buttons open. The target scenes are empty because the tests look no further than the
    // active scene's name.
    explicit LevelScreen(int unlock) {
        engine.prefs().set_int("Unlock", unlock);
        for (const char* name : {"Mainmenu", scene_names::kGamePlay, "Track"})
            engine.scenes().add({name, [](engine::Scene&) {}, {}});
        engine.scenes().add({"LevelSelection", build_level_selection_scene, {}});
        engine.scenes().load("LevelSelection");
        engine.run_frames(1);
    }
    // Takes a level counted from zero, while the objects are named from one: level_button(3) finds
    // Level4. The result of find is dereferenced unchecked, so call this while the selection
    // screen is still the active scene.
    engine::GameObject& level_button(int i) {
        return *engine.scenes().active()->find(fmt::format("Canvas/Levels/Level{}", i + 1));
    }
    // Clicks at the centre of the object's rectangle through the UI system instead of invoking the
    // button, so anything lying on top gets the click first. The test of a second tap depends on
    // that.
    ui::UiSystem::ClickResult tap(engine::GameObject& o) {
        const ui::Rect& r = o.get_component<ui::RectTransform>()->rect;
        return engine.service<ui::UiSystem>().click(r.centre_x(), r.centre_y());
    }

    engine::Engine engine;
};

TEST(LevelSelectionSceneTest, EachButtonStoresItsLevelAndPlaysItsScene) {
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE(level);
        // A fresh screen for each level, because the tap leads away from this one. An unlock value
        // of 10 opens all ten buttons.
        LevelScreen screen(10);
        auto result = screen.tap(screen.level_button(level));
        ASSERT_TRUE(result.acted);
        EXPECT_EQ(screen.engine.prefs().get_int(frontend::kLevelKey), level);
        // 660 frames leave ample room for the loading screen to finish.
        screen.engine.run_frames(11 * 60);
        EXPECT_EQ(screen.engine.scenes().active_name(), level == 3 ? "Track" : scene_names::kGamePlay);
    }
}

// The bound is inclusive: with 3 stored, levels 0 to 3 are open and level 4 is the first locked
// one. The long run after the tap would expose a load that starts late.
TEST(LevelSelectionSceneTest, LockedButtonsTakeNoTap) {
    LevelScreen screen(3);
    for (int level = 0; level < 10; ++level)
        EXPECT_EQ(screen.level_button(level).get_component<ui::Button>()->interactable, level <= 3) << level;
    EXPECT_FALSE(screen.tap(screen.level_button(4)).acted);
    screen.engine.run_frames(11 * 60);
    EXPECT_EQ(screen.engine.scenes().active_name(), "LevelSelection");
}

TEST(LevelSelectionSceneTest, SecondTapWhileLoadingIsSwallowed) {
    LevelScreen screen(10);
    ASSERT_TRUE(screen.tap(screen.level_button(5)).acted);
    screen.engine.run_frames(1);
    auto second = screen.tap(screen.level_button(2));
    // Blocked means the click was caught on its way to the button, and the stored level shows that
    // the second choice did not replace the first.
    EXPECT_EQ(second.hit, ui::UiSystem::Hit::Blocked);
    EXPECT_EQ(screen.engine.prefs().get_int(frontend::kLevelKey), 5);
    // A tap on the very frame of the first one is swallowed too: the screen comes up in the same call.
    LevelScreen same_frame(10);
    ASSERT_TRUE(same_frame.tap(same_frame.level_button(1)).acted);
    EXPECT_EQ(same_frame.tap(same_frame.level_button(7)).hit, ui::UiSystem::Hit::Blocked);
    EXPECT_EQ(same_frame.engine.prefs().get_int(frontend::kLevelKey), 1);
}

TEST(LevelSelectionSceneTest, BackGoesStraightToTheMenu) {
    LevelScreen screen(0);
    ASSERT_TRUE(screen.tap(*screen.engine.scenes().active()->find("Canvas/Back")).acted);
    // One frame is enough here, unlike for a level, because no loading screen comes between.
    screen.engine.run_frames(1);
    EXPECT_EQ(screen.engine.scenes().active_name(), "Mainmenu");
}

}  // namespace
}  // namespace limo::scenes

namespace limo::scenes {
namespace {

// The preference keys count levels from zero and the labels from one, so BestTime3 and Stars3
// appear in Record4. Times are shown as minutes and whole seconds: 75.2 becomes 1:15. Two stars
// give two filled and one hollow. Levels 1, 2 and 4 are unlocked yet stay blank, so the label
// depends on a stored result and not on the unlock value.
TEST(LevelSelectionSceneTest, EachLevelShowsItsStarsAndBestTimeOnceCompleted) {
    engine::Engine engine;
    engine.prefs().set_float("BestTime3", 75.2f);
    engine.prefs().set_int("Stars3", 2);
    engine.prefs().set_float("BestTime0", 12.0f);
    engine.prefs().set_int("Stars0", 3);
    engine.prefs().set_int("Unlock", 4);
    engine.scenes().add({"LevelSelection", build_level_selection_scene, {}});
    engine.scenes().load("LevelSelection");
    engine.run_frames(1);
    auto record = [&engine](int level) {
        return engine.scenes()
            .active()
            ->find(fmt::format("Canvas/Levels/Record{}", level + 1))
            ->get_component<ui::Text>()
            ->text;
    };
    EXPECT_EQ(record(0), "\u2605\u2605\u2605  0:12");
    EXPECT_EQ(record(3), "\u2605\u2605\u2606  1:15");
    for (int level : {1, 2, 4, 9}) EXPECT_EQ(record(level), "") << level;
}

}  // namespace
}  // namespace limo::scenes

namespace limo::scenes {
namespace {

// From the click on a level's button to the level's first frame: about 3 s of game time, the loading
// screen naming the level, its goal and a tip meanwhile.
TEST(LevelSelectionSceneTest, ALevelIsInAboutThreeSecondsAfterItsButtonWithItsNameAndGoalOnTheWay) {
    // Level 3 plays in Track and the other two in the gameplay scene, so both real scenes are
    // timed.
    for (int level : {0, 3, 6}) {
        SCOPED_TRACE(level);
        engine::Engine engine;
        engine.prefs().set_int("Unlock", 10);
        engine.scenes().add({"LevelSelection", build_level_selection_scene, {}});
        engine.scenes().add(gameplay_scene_definition(default_asset_dir()));
        engine.scenes().add({"Track", build_track_scene, {}});
        engine.scenes().load("LevelSelection");
        engine.run_frames(1);
        auto& ui = engine.service<ui::UiSystem>();
        engine::GameObject* button =
            engine.scenes().active()->find(fmt::format("Canvas/Levels/Level{}", level + 1));
        const ui::Rect& r = button->get_component<ui::RectTransform>()->rect;
        ASSERT_TRUE(ui.click(r.centre_x(), r.centre_y()).acted);
        engine.run_frames(2);
        // The loading screen is looked up inside the active scene, so these texts must be read
        // before the level replaces it.
        auto shown = [&engine](const char* name) {
            return engine.scenes()
                .active()
                ->find(fmt::format("LoadingScreen/{}", name))
                ->get_component<ui::Text>()
                ->text;
        };
        const game::StoredLevel& row = *game::level_row(level);
        EXPECT_EQ(shown("Title"), fmt::format("Level {}: {}", level + 1, row.name));
        EXPECT_EQ(shown("Goal"), row.goal);
        // rfind from position 0 tests for a prefix, so any tip is accepted.
        EXPECT_EQ(shown("Tip").rfind("Tip: ", 0), 0u);
        // Two frames have run since the click, so they are taken off the clock to get back to its
        // moment.
        const double clicked_at = engine.time().time - 2 * engine::Engine::kHeadlessFrame;
        const std::string want(row.scene);
        // Stepping frame by frame stops the clock on the first frame the level is active. The
        // limit of 720 frames lets a load that never ends fail at the assertion below instead of
        // hanging.
        for (int i = 0; i < 60 * 12 && engine.scenes().active_name() != want; ++i)
            engine.frame(engine::Engine::kHeadlessFrame);
        ASSERT_EQ(engine.scenes().active_name(), want);
        const double took = engine.time().time - clicked_at;
        EXPECT_GE(took, 2.9);
        EXPECT_LE(took, 3.3);
    }
}

}  // namespace
}  // namespace limo::scenes
