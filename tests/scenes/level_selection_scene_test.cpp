#include "scenes/level_selection_scene.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui_system.h"

namespace limo::scenes {
namespace {

// The real level selection screen, with stand-ins for the scenes it leads to.
struct LevelScreen {
    explicit LevelScreen(int unlock) {
        engine.prefs().set_int("Unlock", unlock);
        for (const char* name : {"Mainmenu", "GamePlay", "Track"})
            engine.scenes().add({name, [](engine::Scene&) {}, {}});
        engine.scenes().add({"LevelSelection", build_level_selection_scene, {}});
        engine.scenes().load("LevelSelection");
        engine.run_frames(1);
    }
    engine::GameObject& level_button(int i) {
        return *engine.scenes().active()->find(fmt::format("Canvas/Levels/Level{}", i + 1));
    }
    ui::UiSystem::ClickResult tap(engine::GameObject& o) {
        const ui::Rect& r = o.get_component<ui::RectTransform>()->rect;
        return engine.service<ui::UiSystem>().click(r.centre_x(), r.centre_y());
    }

    engine::Engine engine;
};

TEST(LevelSelectionSceneTest, EachButtonStoresItsLevelAndPlaysItsScene) {
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE(level);
        LevelScreen screen(10);
        auto result = screen.tap(screen.level_button(level));
        ASSERT_TRUE(result.acted);
        EXPECT_EQ(screen.engine.prefs().get_int("Level"), level);
        screen.engine.run_frames(11 * 60);
        EXPECT_EQ(screen.engine.scenes().active_name(), level == 3 ? "Track" : "GamePlay");
    }
}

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
    EXPECT_EQ(second.hit, ui::UiSystem::Hit::Blocked);
    EXPECT_EQ(screen.engine.prefs().get_int("Level"), 5);
    // A tap on the very frame of the first one is swallowed too: the screen comes up in the same call.
    LevelScreen same_frame(10);
    ASSERT_TRUE(same_frame.tap(same_frame.level_button(1)).acted);
    EXPECT_EQ(same_frame.tap(same_frame.level_button(7)).hit, ui::UiSystem::Hit::Blocked);
    EXPECT_EQ(same_frame.engine.prefs().get_int("Level"), 1);
}

TEST(LevelSelectionSceneTest, BackGoesStraightToTheMenu) {
    LevelScreen screen(0);
    ASSERT_TRUE(screen.tap(*screen.engine.scenes().active()->find("Canvas/Back")).acted);
    screen.engine.run_frames(1);
    EXPECT_EQ(screen.engine.scenes().active_name(), "Mainmenu");
}

}  // namespace
}  // namespace limo::scenes

namespace limo::scenes {
namespace {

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
