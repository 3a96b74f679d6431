/*
 * Runs the built main menu scene and works it as a player would, by clicking at button centres and
 * pressing keys, then reads back the active panels, the sprites and what the media services
 * recorded. The Menu fixture sets the shared sound and music flags, registers the scenes, loads
 * the menu and runs one frame, so a test starts on a menu that is already going. A click shows its
 * result at once, while keys and the loading bar need frames to run first.
 */
#include "scenes/mainmenu_scene.h"

#include <gtest/gtest.h>

#include "frontend/app_controller.h"
#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/media/audio.h"
#include "platform/media/display.h"
#include "platform/media/keyboard.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui_system.h"
#include "tests/scenes/gameplay_fixture.h"

namespace limo::scenes {
namespace {

// The real main menu, run without the start-up scene, with a stand-in level selection.
struct Menu {
    Menu() {
        // These flags are static and outlive an engine, so they are set before the scene is built;
        // a value left by another test would otherwise decide whether the music starts.
        frontend::AppController::isSound = true;
        frontend::AppController::isMusic = true;
        // Answering true lets an address count as opened without a browser being started.
        engine.service<media::Application>().set_opener([](const std::vector<std::string>&) { return true; });
        // Play ends by loading this scene by name, so it has to be registered even though it
        // builds nothing.
        engine.scenes().add({"LevelSelection", [](engine::Scene&) {}, {}});
        engine.scenes().add({"Mainmenu", build_mainmenu_scene, {}});
        engine.scenes().load("Mainmenu");
        engine.run_frames(1);
    }
    // A test may end with a flag switched off, as the toggle test does with isSound, so both are
    // put back for whatever runs next in the process.
    ~Menu() {
        frontend::AppController::isSound = true;
        frontend::AppController::isMusic = true;
    }
    engine::GameObject* find(const char* path) { return engine.scenes().active()->find(path); }
    // False means either that no button has the command or that the click did nothing. The click
    // is sent to a point on the screen, not to the button, so something lying over that point
    // takes it, and a covered button gives false although it was found.
    bool tap(const std::string& command) {
        auto* b = engine.service<ui::UiSystem>().find_button(command);
        if (!b) return false;
        const ui::Rect& r = b->object().get_component<ui::RectTransform>()->rect;
        return engine.service<ui::UiSystem>().click(r.centre_x(), r.centre_y()).acted;
    }

    engine::Engine engine;
};

TEST(MainmenuSceneTest, OpensOnTheMenuWithMusicPlaying) {
    Menu menu;
    EXPECT_TRUE(menu.find("Canvas/BottomButtons")->active_self());
    EXPECT_FALSE(menu.find("Canvas/Panels/QuitPanel")->active_self());
    EXPECT_FALSE(menu.find("Canvas/Panels/SettingsPanel")->active_self());
    EXPECT_FALSE(menu.find("LoadingScreen")->active_self());
    EXPECT_TRUE(menu.find("Music")->get_component<media::AudioSource>()->is_playing());
    EXPECT_EQ(menu.find("Canvas/Background")->get_component<ui::Image>()->sprite, "bg_menu");
}

TEST(MainmenuSceneTest, ButtonsReachTheirPanelsAndBack) {
    Menu menu;
    // The taps are asserted because the checks after each one rely on the panel it opens.
    ASSERT_TRUE(menu.tap("Setting_Panel"));
    EXPECT_TRUE(menu.find("Canvas/Panels/SettingsPanel")->active_self());
    EXPECT_EQ(menu.find("Canvas/Background")->get_component<ui::Image>()->sprite, "bg_panels");
    ASSERT_TRUE(menu.tap("MainMenu"));
    EXPECT_TRUE(menu.find("Canvas/BottomButtons")->active_self());
    ASSERT_TRUE(menu.tap("Quit_panel"));
    EXPECT_TRUE(menu.find("Canvas/Panels/QuitPanel")->active_self());
    ASSERT_TRUE(menu.tap("ApplicationQuit"));
    EXPECT_TRUE(menu.engine.service<media::Application>().quit_requested());
}

TEST(MainmenuSceneTest, OutsidePagesAreOpenableAddresses) {
    Menu menu;
    for (const char* command : {"MG", "RU", "PP"}) ASSERT_TRUE(menu.tap(command)) << command;
    const auto& opened = menu.engine.service<media::Application>().opened();
    // Three taps must leave exactly three entries, so a button that opens nothing or opens twice
    // fails here before the addresses are looked at.
    ASSERT_EQ(opened.size(), 3u);
    for (const auto& address : opened) EXPECT_TRUE(media::Application::is_openable(address)) << address;
}

// Both rate-us buttons, the menu's and the gameplay pause panel's, rate this game, so they open one page.
TEST(MainmenuSceneTest, RateUsOpensTheSamePageAsInPlay) {
    Menu menu;
    ASSERT_TRUE(menu.tap("RU"));
    // A second engine with its own Application service, so the two lists of opened addresses
    // cannot mix. Comparing the whole lists also demands that both sides opened the same number of
    // pages.
    game::testing::Gameplay play(1);
    play.engine.service<media::Application>().set_opener(
        [](const std::vector<std::string>&) { return true; });
    play.gm().RU();
    EXPECT_EQ(menu.engine.service<media::Application>().opened(),
              play.engine.service<media::Application>().opened());
}

TEST(MainmenuSceneTest, TogglesDriveMusicAndTheClickSound) {
    Menu menu;
    auto* music = menu.find("Music")->get_component<media::AudioSource>();
    ASSERT_TRUE(menu.tap("Setting_Panel"));
    ASSERT_TRUE(menu.tap("_Music"));
    EXPECT_FALSE(frontend::AppController::isMusic);
    EXPECT_TRUE(music->is_paused());
    EXPECT_EQ(menu.find("Canvas/Panels/SettingsPanel/Music")->get_component<ui::Image>()->sprite,
              "music_off");
    ASSERT_TRUE(menu.tap("_Sound"));
    EXPECT_FALSE(frontend::AppController::isSound);
    EXPECT_EQ(menu.find("Canvas/Panels/SettingsPanel/Sound")->get_component<ui::Image>()->sprite,
              "sound_off");
    // The same button switches back: the source that was paused above must be playing again. The
    // sound stays off until the fixture's destructor resets it.
    ASSERT_TRUE(menu.tap("_Music"));
    EXPECT_TRUE(music->is_playing());
}

TEST(MainmenuSceneTest, PlayGoesToTheLevelSelectionThroughTheLoadingScreen) {
    Menu menu;
    ASSERT_TRUE(menu.tap("Scene"));
    EXPECT_TRUE(menu.find("LoadingScreen")->active_self());
    EXPECT_FALSE(menu.tap("Quit_panel"));  // swallowed by the loading screen
    // The bar starts at 70 % and fills at 10 % a second.
    menu.engine.run_frames(static_cast<int>(2.8 * 60));
    // From 70 to 100 % at 10 % a second takes 3 seconds. 168 frames make 2.8 seconds, so the menu
    // is still active; 24 more make 3.2 seconds, past the end of the bar.
    EXPECT_EQ(menu.engine.scenes().active_name(), "Mainmenu");
    menu.engine.run_frames(static_cast<int>(0.4 * 60));
    EXPECT_EQ(menu.engine.scenes().active_name(), "LevelSelection");
}

TEST(MainmenuSceneTest, BackKeyAndF5ActOncePerPress) {
    Menu menu;
    // Neither key is released in this test. After the panel is closed, 60 more frames with both
    // held must not reopen it or leave full screen, which would happen if a held key counted again
    // on a later frame.
    menu.engine.service<media::Keyboard>().press(media::Key::Escape);
    menu.engine.service<media::Keyboard>().press(media::Key::F5);
    menu.engine.run_frames(1);
    EXPECT_TRUE(menu.find("Canvas/Panels/QuitPanel")->active_self());
    EXPECT_TRUE(menu.engine.service<media::Display>().full_screen());
    ASSERT_TRUE(menu.tap("MainMenu"));
    menu.engine.run_frames(60);
    EXPECT_FALSE(menu.find("Canvas/Panels/QuitPanel")->active_self());
    EXPECT_TRUE(menu.engine.service<media::Display>().full_screen());
}

TEST(MainmenuSceneTest, NativeAdPanelHasItsFiveElements) {
    Menu menu;
    for (const char* path :
         {"Canvas/NativeAd/AdNativePanel/Icon", "Canvas/NativeAd/AdNativePanel/AdChoices",
          "Canvas/NativeAd/AdNativePanel/Headline", "Canvas/NativeAd/AdNativePanel/CallToAction",
          "Canvas/NativeAd/AdNativePanel/Advertiser"})
        EXPECT_NE(menu.find(path), nullptr) << path;
}

}  // namespace
}  // namespace limo::scenes
