/*
 * Checks the level selection screen: which buttons it opens for a stored "Unlock" value, what it
 * stores at start, and how its ten commands store a level and load a scene. SelectionFixture fills
 * the preferences first and then loads a scene holding the buttons, the LevelSelection and its
 * Loading, so the start-up work has already run when a test begins. The tests then read the
 * buttons and preferences, or call a command and run frames until the new scene is active.
 */
#include "frontend/level_selection.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <limits>

#include "ads/scene_names.h"
#include "frontend/loading.h"
#include "frontend/progress.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "tests/support/recorder.h"

namespace limo::frontend {
namespace {

constexpr int kLevels = 10;
// A fresh install: no "Unlock" stored at all.
constexpr int kNoUnlock = std::numeric_limits<int>::min();

// A level selection with ten locked buttons, its loading screen on the same object, and the scenes it
// can load.
struct SelectionFixture {
    // Preferences have to be written before the scene is loaded, because the selection reads them
    // as it starts. The default stored level is not 0, so the start's own write of 0 replaces a
    // different value.
    explicit SelectionFixture(int unlock, int stored_level = 5) {
        if (unlock != kNoUnlock) engine.prefs().set_int("Unlock", unlock);
        engine.prefs().set_int(kLevelKey, stored_level);
        engine.scenes().add({scene_names::kGamePlay, [](engine::Scene&) {}, {}});
        engine.scenes().add({"Track", [](engine::Scene&) {}, {}});
        testing::load_test_scene(engine, [this](engine::Scene& s) {
            auto& host = s.create("LevelSelection");
            std::vector<engine::GameObject*> levels;
            for (int i = 0; i < kLevels; ++i) {
                auto& level = s.create(fmt::format("Level{}", i + 1));
                level.add_component<ui::Image>("locked");
                // Buttons begin locked in both sprite and state, so an unlocked one can only be
                // the work of the unlock pass.
                level.add_component<ui::Button>().interactable = false;
                levels.push_back(&level);
            }
            selection = &host.add_component<LevelSelection>(levels, "unlocked");
            auto& screen = s.create("LoadingScreen");
            // Starts hidden, so that finding it active later shows that a command opened it.
            screen.set_active(false);
            loading = &host.add_component<Loading>();
            loading->loadingScreen = &screen;
            loading->loadingSlider = &screen.add_component<ui::Image>();
            loading->loadingSlider->set_fill_amount(0);
            loading->loadingText = &screen.add_component<ui::Text>();
            buttons = levels;
        });
    }

    engine::Engine engine;
    // These pointers lead to objects owned by the loaded scene and dangle once another scene has
    // replaced it.
    LevelSelection* selection = nullptr;
    Loading* loading = nullptr;
    std::vector<engine::GameObject*> buttons;
};

TEST(LevelSelectionTest, UnlockPassEnablesButtonsUpToTheUnlockedLevel) {
    struct Case {
        int unlock;
        int unlocked_buttons;
    };
    // The stored number is the highest open level counted from 0, so 3 opens the four buttons
    // Level1 to Level4. An absent key acts like 0, -1 opens none, and 25 stops at the ten buttons
    // there are.
    for (const Case& c :
         {Case{kNoUnlock, 1}, Case{0, 1}, Case{3, 4}, Case{10, 10}, Case{-1, 0}, Case{25, 10}}) {
        SCOPED_TRACE(c.unlock);
        SelectionFixture f(c.unlock);
        for (int i = 0; i < kLevels; ++i) {
            bool unlocked = i < c.unlocked_buttons;
            EXPECT_EQ(f.buttons[i]->get_component<ui::Button>()->interactable, unlocked) << i;
            EXPECT_EQ(f.buttons[i]->get_component<ui::Image>()->sprite, unlocked ? "unlocked" : "locked")
                << i;
        }
    }
}

TEST(LevelSelectionTest, StartStoresLevelZeroAndTakesTheLoadingOfItsObject) {
    // The stored 7 is replaced by 0 as the selection starts, while the unlocked level stays as it
    // was.
    SelectionFixture f(3, 7);
    EXPECT_EQ(f.engine.prefs().get_int(kLevelKey), 0);
    EXPECT_EQ(f.selection->loading, f.loading);
    EXPECT_EQ(f.engine.prefs().get_int("Unlock"), 3);
}

TEST(LevelSelectionTest, EachCommandStoresItsLevelThenLoadsTheNamedScene) {
    using Command = void (LevelSelection::*)(const std::string&);
    // The index is the level a command stores; SceneChange, without a number, stands for level 0.
    const Command commands[kLevels] = {&LevelSelection::SceneChange,  &LevelSelection::SceneChange1,
                                       &LevelSelection::SceneChange2, &LevelSelection::SceneChange3,
                                       &LevelSelection::SceneChange4, &LevelSelection::SceneChange5,
                                       &LevelSelection::SceneChange6, &LevelSelection::SceneChange7,
                                       &LevelSelection::SceneChange8, &LevelSelection::SceneChange9};
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(level);
        // A fresh fixture for each command, since running one replaces the scene that holds the
        // selection.
        SelectionFixture f(10);
        const std::string target = level == 3 ? "Track" : scene_names::kGamePlay;
        (f.selection->*commands[level])(target);
        // Stored before the old scene goes, in the same call that starts the change.
        EXPECT_EQ(f.engine.prefs().get_int(kLevelKey), level);
        EXPECT_TRUE(f.loading->loadingScreen->active_self());
        // 660 frames at 1/60 s make 11 seconds, enough for a loading bar that fills at 10% a
        // second. From here on only the engine is read, as the selection and its loading screen
        // went with their scene.
        f.engine.run_frames(11 * 60);
        EXPECT_EQ(f.engine.scenes().active_name(), target);
        EXPECT_EQ(f.engine.prefs().get_int(kLevelKey), level);
    }
}

}  // namespace
}  // namespace limo::frontend
