/*
 * Drives a FullScreenOption component through simulated F5 presses and reads the result back from
 * the engine's Display service. DisplayFixture sets the display up first, then starts counting
 * changes, then loads a scene holding the component. Each test presses keys and runs frames,
 * because a press takes effect while frames run.
 */
#include "frontend/full_screen_option.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/media/display.h"
#include "platform/media/keyboard.h"
#include "tests/support/recorder.h"

namespace limo::frontend {
namespace {

struct DisplayFixture {
    DisplayFixture(media::Resolution screen, media::Resolution window, bool full_screen) {
        auto& d = engine.service<media::Display>();
        d.set_screen(screen);
        d.set_resolution(window.width, window.height, full_screen);
        // Registered after the initial set_resolution, so that call is not counted and changes
        // starts from zero. The callback captures this, so the fixture must stay where it was
        // built.
        d.on_change([this](media::Resolution, bool) { ++changes; });
        testing::load_test_scene(
            engine, [](engine::Scene& s) { s.create("Options").add_component<FullScreenOption>(); });
    }
    media::Display& display() { return engine.service<media::Display>(); }
    media::Keyboard& keys() { return engine.service<media::Keyboard>(); }

    engine::Engine engine;
    int changes = 0;
};

TEST(FullScreenOptionTest, F5SwitchesOncePerPress) {
    struct Case {
        const char* name;
        media::Resolution screen;
        media::Resolution window;
        bool full_screen;
        media::Resolution after;
        // The first row goes from an 800x600 window to the 2560x1440 of the screen. The other two
        // leave full screen for 1280x720, even where the screen is just 1024x600, so the window
        // size does not depend on the screen.
        bool full_screen_after;
    };
    for (const Case& c : {
             Case{"window to the screen's own resolution",
                  {2560, 1440},
                  {800, 600},
                  false,
                  {2560, 1440},
                  true},
             Case{"full screen to a 1280x720 window", {2560, 1440}, {2560, 1440}, true, {1280, 720}, false},
             Case{"small screen, odd window", {1024, 600}, {1000, 500}, true, {1280, 720}, false},
         }) {
        SCOPED_TRACE(c.name);
        DisplayFixture f(c.screen, c.window, c.full_screen);
        f.keys().press(media::Key::F5);
        f.engine.run_frames(90);  // held for a second and a half
        EXPECT_EQ(f.changes, 1);
        EXPECT_EQ(f.display().full_screen(), c.full_screen_after);
        EXPECT_EQ(f.display().size().width, c.after.width);
        EXPECT_EQ(f.display().size().height, c.after.height);

        f.keys().release(media::Key::F5);
        // A frame with the key up separates the two presses; the next one then counts as new
        // instead of as the same key still held.
        f.engine.run_frames(1);
        f.keys().press(media::Key::F5);
        f.engine.run_frames(1);
        EXPECT_EQ(f.changes, 2);
        // Two presses restore the mode but not necessarily the size, so just the mode is compared.
        EXPECT_EQ(f.display().full_screen(), c.full_screen);
    }
}

TEST(FullScreenOptionTest, OtherKeysChangeNothing) {
    DisplayFixture f({1920, 1080}, {1280, 720}, false);
    f.keys().press(media::Key::Escape);
    f.engine.run_frames(5);
    EXPECT_EQ(f.changes, 0);
    EXPECT_FALSE(f.display().full_screen());
}

}  // namespace
}  // namespace limo::frontend
