#include "frontend/ui_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ads/ads_script.h"
#include "frontend/app_controller.h"
#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/media/audio.h"
#include "platform/media/keyboard.h"
#include "platform/ui/elements.h"
#include "tests/support/recorder.h"

namespace limo::frontend {
namespace {

using frontend::AppController;

// Counts the requests to play and ignores the rest, which lets the tests measure clicks without
// any sound output.
class CountingAudio : public media::AudioBackend {
  public:
    explicit CountingAudio(int* plays) : plays_(plays) {}
    void play(media::AudioSource&) override { ++*plays_; }
    void pause(media::AudioSource&) override {}
    void stop(media::AudioSource&) override {}

  private:
    // Points at a counter owned by the fixture, since the backend itself is handed over to the
    // audio service.
    int* plays_;
};

// Absent builds the menu with no AdsScript at all, so the tests using it also show that the
// commands work without one.
enum class Ads { Absent, Present };

// A main menu: the row of buttons, the top bar with the click sound, the quit and settings panels and the
// background; with the ad layer (interstitials loaded, start-up's own scene move cancelled) or without.
struct MenuFixture {
    explicit MenuFixture(Ads ads = Ads::Absent) {
        // The switch is static and shared between tests; clicks are counted on the assumption that
        // it starts on.
        AppController::isSound = true;
        engine.log().start_capture();
        engine.service<media::Audio>().set_backend(std::make_unique<CountingAudio>(&plays));
        // Reports success without opening anything; the addresses can still be read back through
        // opened().
        engine.service<media::Application>().set_opener([](const std::vector<std::string>&) { return true; });
        testing::load_test_scene(engine, [this, ads](engine::Scene& s) {
            if (ads == Ads::Present) {
                auto& record = s.create("Ads").add_component<ads::AdsScript>();
                record.isTest = true;
                record.GameTest = true;
            }
            bottom = &s.create("BottomButtons");
            auto& top = s.create("TopBar");
            top.add_component<media::AudioSource>();
            panels = &s.create("Panels");
            // The order of creation matters: the quit panel must be child 0 and the settings panel
            // child 1, the positions that quit_panel() and settings_panel() read.
            panels->create_child("QuitPanel").set_active(false);
            panels->create_child("SettingsPanel").set_active(false);
            bg = &s.create("Background").add_component<ui::Image>("menu");
            handler = &s.create("UIHandler")
                           .add_component<UIHandler>(bottom, &top, panels, bg,
                                                     std::array<std::string, 2>{"panels", "menu"},
                                                     UIHandler::OutsidePages{"market://more", "market://rate",
                                                                             "https://privacy.example/"});
        });
        if (auto* record = ads::AdsScript::instance.get()) {
            // Must come before the frames below, or the pending LoadScene call could replace the
            // menu scene while the ad is loading.
            record->cancel_invoke("LoadScene");
            record->AdsOn = true;
            record->RequestInterstitial();
            // Two seconds of frames give the requested interstitial time to load, so a later
            // request to show it can succeed at once.
            engine.run_frames(120);
        }
    }
    // Restores the shared switch for the next test, as one of the tests turns it off.
    ~MenuFixture() { AppController::isSound = true; }

    bool quit_panel() const { return panels->child(0).active_self(); }
    bool settings_panel() const { return panels->child(1).active_self(); }
    bool covered() { return engine.service<adnet::AdScreen>().covered(); }
    media::Keyboard& keys() { return engine.service<media::Keyboard>(); }

    engine::Engine engine;
    int plays = 0;
    engine::GameObject* bottom = nullptr;
    engine::GameObject* panels = nullptr;
    ui::Image* bg = nullptr;
    UIHandler* handler = nullptr;
};

TEST(UIHandlerTest, StartPlacesBothTopBannersRightFirst) {
    MenuFixture f(Ads::Present);
    auto lines = f.engine.log().captured();
    // The count compares whole lines, so the log must hold "ShowTop" exactly once. Capture starts
    // before the scene loads, which is why lines written at start-up are included.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ShowTop"), 1);
}

TEST(UIHandlerTest, CommandsSetTheScreenStates) {
    struct Case {
        const char* name;
        void (UIHandler::*command)();
        bool buttons, quit, settings;
        const char* background;
    };
    // Both panels share one background and hide the buttons, and opening one closes the other;
    // MainMenu undoes all of it.
    for (const Case& c : {Case{"Quit_panel", &UIHandler::Quit_panel, false, true, false, "panels"},
                          Case{"Setting_Panel", &UIHandler::Setting_Panel, false, false, true, "panels"},
                          Case{"MainMenu", &UIHandler::MainMenu, true, false, false, "menu"}}) {
        SCOPED_TRACE(c.name);
        MenuFixture f;
        // From each of the other states too.
        for (auto from : {&UIHandler::MainMenu, &UIHandler::Quit_panel, &UIHandler::Setting_Panel}) {
            (f.handler->*from)();
            // Taken after the starting command, which clicks as well, so the check below measures
            // just the command under test.
            int before = f.plays;
            (f.handler->*c.command)();
            EXPECT_EQ(f.plays, before + 1);
            EXPECT_EQ(f.bottom->active_self(), c.buttons);
            EXPECT_EQ(f.quit_panel(), c.quit);
            EXPECT_EQ(f.settings_panel(), c.settings);
            EXPECT_EQ(f.bg->sprite, c.background);
        }
    }
}

TEST(UIHandlerTest, OnlyTheQuitPanelAsksForAnInterstitial) {
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit);
        MenuFixture f(Ads::Present);
        // The interstitial is loaded by now but must not show before something asks for it.
        ASSERT_FALSE(f.covered());
        f.handler->Setting_Panel();
        f.handler->MainMenu();
        EXPECT_FALSE(f.covered());
        // The round with quit false is the control: the same steps without the quit panel leave
        // the screen uncovered.
        if (quit) f.handler->Quit_panel();
        EXPECT_EQ(f.covered(), quit);
    }
}

TEST(UIHandlerTest, BackKeyActsOncePerPress) {
    MenuFixture f(Ads::Present);
    f.keys().press(media::Key::Escape);
    f.engine.run_frames(1);
    EXPECT_TRUE(f.quit_panel());
    EXPECT_FALSE(f.bottom->active_self());
    EXPECT_TRUE(f.covered());
    EXPECT_EQ(f.plays, 2);  // the key's own click and the panel's

    // Held for two seconds: nothing repeats, not even once the menu is back under the held key.
    f.handler->MainMenu();
    f.engine.run_frames(120);
    // Two clicks from the key press plus one from calling MainMenu make 3; the 120 frames with the
    // key held add none.
    EXPECT_EQ(f.plays, 3);
    EXPECT_FALSE(f.quit_panel());
    EXPECT_TRUE(f.bottom->active_self());

    f.keys().release(media::Key::Escape);
    f.engine.run_frames(1);
    // While the interstitial is up the back key is the ad's: the menu does not see the press.
    f.keys().press(media::Key::Escape);
    f.engine.run_frames(1);
    EXPECT_EQ(f.plays, 3);
    f.keys().release(media::Key::Escape);
    // The ad has been up since the first press opened the quit panel; returning to the menu did
    // not close it.
    ASSERT_TRUE(f.engine.service<adnet::AdScreen>().close_top(adnet::AdScreen::CloseReason::CloseButton));
    // Lets a frame pass with the key up and the ad gone, so the next press is seen as a new one.
    f.engine.run_frames(1);
    // A fresh press once the ad is closed acts again.
    f.keys().press(media::Key::Escape);
    f.engine.run_frames(1);
    EXPECT_TRUE(f.quit_panel());
    // The fresh press adds two clicks again, the key's and the panel's, taking the count from 3 to
    // 5.
    EXPECT_EQ(f.plays, 5);
}

TEST(UIHandlerTest, SoundOffSilencesEveryButtonButChangesNothingElse) {
    MenuFixture f;
    // Set after the fixture is built, because its constructor turns sound on.
    AppController::isSound = false;
    f.handler->Setting_Panel();
    f.handler->Quit_panel();
    f.handler->MG();
    // The quit is a recorded request, so the test can carry on and run a frame after it.
    f.handler->ApplicationQuit();
    f.keys().press(media::Key::Escape);
    f.engine.run_frames(1);
    EXPECT_EQ(f.plays, 0);
    EXPECT_TRUE(f.quit_panel());
    // Of the calls above MG alone opens a page, hence one entry.
    EXPECT_EQ(f.engine.service<media::Application>().opened().size(), 1u);
    EXPECT_TRUE(f.engine.service<media::Application>().quit_requested());
}

TEST(UIHandlerTest, PagesOpenTheirAddressesWithAClick) {
    struct Case {
        void (UIHandler::*command)();
        const char* address;
    };
    for (const Case& c : {Case{&UIHandler::MG, "market://more"}, Case{&UIHandler::RU, "market://rate"},
                          Case{&UIHandler::PP, "https://privacy.example/"}}) {
        SCOPED_TRACE(c.address);
        MenuFixture f;
        (f.handler->*c.command)();
        EXPECT_EQ(f.plays, 1);
        // Comparing the whole list shows that the right page was opened and that no other was
        // opened with it.
        EXPECT_EQ(f.engine.service<media::Application>().opened(), std::vector<std::string>{c.address});
    }
}

}  // namespace
}  // namespace limo::frontend
