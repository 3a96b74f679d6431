/*
 * Exercises the Loading component: a scene change prepared in the background that switches in once
 * the preparation is ready and the progress bar is full. LoadingFixture builds the loading screen
 * over a tappable button and registers a scene "Next" whose preparation can be held back or made
 * to fail. Tests set those switches first, call Scene() or SimpleLoading(), then run frames and
 * watch the bar, the text, the log and the active scene. The component goes away with the old
 * scene, so its fields may be read only until the switch.
 */
#include "frontend/loading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui_system.h"
#include "tests/support/recorder.h"

namespace limo::frontend {
namespace {

using engine::Engine;

// Turns seconds into frame counts; the bar gains 0.1 a second, which is 1/600 per frame.
constexpr int kFramesPerSecond = 60;

// A scene "Test" whose "Host" carries a `Loading` with its screen (a hidden blocking panel), bar and text,
// and a button under the screen; and a scene "Next" to load, whose preparation can be held back.
class LoadingFixture {
  public:
    explicit LoadingFixture(float start_fill, engine::EngineOptions options = {}) : engine(options) {
        engine.log().start_capture();
        engine.scenes().add({"Next", [](engine::Scene& s) { s.create("NextMarker"); },
                             [this]() -> std::any {
                                 // A promise hands out its future once, so a held-back preparation
                                 // can run one time per fixture; a second get_future() would
                                 // throw.
                                 if (slow) release.get_future().wait();
                                 // Tests look for this message in the log, so the exception text
                                 // must reach the reported line.
                                 if (broken) throw std::runtime_error("map data unreadable");
                                 return {};
                             }});
        engine.scenes().add({"Mainmenu", [](engine::Scene& s) { s.create("MenuMarker"); }, {}});
        testing::load_test_scene(engine, [this, start_fill](engine::Scene& s) {
            auto& host = s.create("Host");
            auto& canvas = s.create("Canvas");
            canvas.add_component<ui::Canvas>(0);
            auto& under = canvas.create_child("Under");
            under.add_component<ui::RectTransform>(ui::Rect{100, 100, 200, 100});
            // The tests click at (200, 150), the middle of this 200 by 100 rectangle placed at
            // (100, 100).
            under.add_component<ui::Button>().bind("Tap", [this] { ++taps; });

            auto& screen = s.create("LoadingScreen");
            // The higher canvas order puts the loading screen above the canvas with the button, so
            // its panel gets the click first.
            screen.add_component<ui::Canvas>(100);
            screen.add_component<ui::RectTransform>(ui::Rect::full_screen());
            screen.add_component<ui::Panel>(true);
            auto& bar = screen.create_child("Bar").add_component<ui::Image>();
            bar.set_fill_amount(start_fill);
            auto& text = screen.create_child("Percent").add_component<ui::Text>();
            screen.set_active(false);

            loading = &host.add_component<Loading>();
            loading->loadingScreen = &screen;
            loading->loadingSlider = &bar;
            loading->loadingText = &text;
        });
    }

    // A load still held back would keep the engine waiting on its preparation at shut-down.
    ~LoadingFixture() {
        // Setting a promise twice throws, hence the check of released for tests that have already
        // let the load go.
        if (slow && !released) release.set_value();
    }

    void release_load() {
        released = true;
        release.set_value();
    }

    // Reads through loading, so it must not be called after the scene has switched.
    float fill() const { return loading->loadingSlider->fill_amount(); }
    std::string scene() { return engine.scenes().active_name(); }
    // Runs frames until the scene changes (at most `max_frames`); returns how many ran.
    int frames_until_switch(int max_frames) {
        for (int i = 1; i <= max_frames; ++i) {
            engine.run_frames(1);
            // Any scene other than "Test" counts as a switch, so callers check the name themselves
            // when the target matters.
            if (scene() != "Test") return i;
        }
        // Callers test for a result above 0, which tells a switch from running out of frames.
        return -1;
    }

    // Set this and broken before calling Scene(), because the preparation reads them when it runs,
    // possibly on another thread.
    bool slow = false;
    bool broken = false;
    bool released = false;
    std::promise<void> release;
    // Declared after the promise and the flags, so it is destroyed before them. A preparation
    // still finishing during shut-down therefore finds them alive.
    Engine engine;
    Loading* loading = nullptr;
    int taps = 0;
};

TEST(LoadingTest, BarPaceDecidesWhenAReadyLoadSwitchesIn) {
    struct Case {
        float start_fill;
        double seconds_to_full;
    };
    for (const Case& c : {Case{0.0f, 10.0}, Case{0.5f, 5.0}}) {
        SCOPED_TRACE(c.start_fill);
        LoadingFixture f(c.start_fill);
        f.loading->Scene("Next");
        EXPECT_TRUE(f.loading->loadingScreen->active_self());

        // From empty this is 600 frames, from half full 300. Stopping 6 frames early leaves the
        // bar near 0.99 in both cases: 594/600, or 0.5 + 294/600.
        const int expected = static_cast<int>(c.seconds_to_full * kFramesPerSecond);
        // Ready from the first frame, yet held until the bar is full.
        f.engine.run_frames(expected - 6);
        EXPECT_EQ(f.scene(), "Test");
        EXPECT_LT(f.fill(), 1.0f);
        EXPECT_NEAR(f.fill(), c.start_fill + (expected - 6) / 600.0, 0.002);
        // Twelve frames span six on either side of the expected moment, which absorbs rounding in
        // the summed fill.
        int more = f.frames_until_switch(12);
        ASSERT_GT(more, 0) << "the load never switched in";
        EXPECT_EQ(f.scene(), "Next");
        EXPECT_NE(f.engine.find_object("NextMarker"), nullptr);
    }
}

TEST(LoadingTest, SlowLoadKeepsTheFullBarUntilItIsReady) {
    engine::EngineOptions threaded;
    // Lets the preparation run on its own thread; its wait on the promise then does not hold up
    // run_frames.
    threaded.deterministic_loads = false;
    LoadingFixture f(0.0f, threaded);
    f.slow = true;
    f.loading->Scene("Next");
    // Two seconds longer than the bar needs, so the exact 1.0 below also shows that the fill stops
    // at full instead of running past it.
    f.engine.run_frames(12 * kFramesPerSecond);
    EXPECT_EQ(f.scene(), "Test");
    EXPECT_EQ(f.fill(), 1.0f);
    EXPECT_EQ(f.loading->loadingText->text, "<size=35>100%</size>");

    f.release_load();
    bool switched = false;
    // The preparation finishes on its own thread; allow it a generous while.
    for (int i = 0; i < 5000 && !switched; ++i) {
        f.engine.run_frames(1);
        switched = f.scene() == "Next";
        // With at least a millisecond per round, 5000 rounds give the other thread five seconds or
        // more before the test gives up.
        if (!switched) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(switched);
}

TEST(LoadingTest, TimeScaleZeroFreezesTheBarAndTheSwitch) {
    for (float start : {0.0f, 0.5f}) {
        SCOPED_TRACE(start);
        LoadingFixture f(start);
        f.engine.set_time_scale(0);
        f.loading->Scene("Next");
        // Twice the time an empty bar would need at normal speed, so a bar that ignored the time
        // scale would have filled and switched.
        f.engine.run_frames(20 * kFramesPerSecond);
        EXPECT_EQ(f.scene(), "Test");
        EXPECT_EQ(f.fill(), start);
        EXPECT_EQ(f.loading->loadingText->text, Loading::percent_text(start));

        f.engine.set_time_scale(1);
        // The pending load survives the freeze: once time runs again it completes without another
        // Scene() call.
        EXPECT_GT(f.frames_until_switch(11 * kFramesPerSecond), 0);
    }
}

TEST(LoadingTest, PercentTextRoundsToWholeNumbersHalvesAwayFromZero) {
    struct Case {
        float fill;
        const char* text;
    };
    // The eighths are exact in binary, so 12.5, 37.5 and 62.5 are true halves. Rounding halves to
    // even would give 12 and 62 where 13 and 63 are expected. The text can read 100% slightly
    // before the bar is full, as 0.996 shows.
    for (const Case& c : {Case{0.0f, "<size=35>0%</size>"}, Case{0.125f, "<size=35>13%</size>"},
                          Case{0.375f, "<size=35>38%</size>"}, Case{0.5f, "<size=35>50%</size>"},
                          Case{0.625f, "<size=35>63%</size>"}, Case{0.994f, "<size=35>99%</size>"},
                          Case{0.996f, "<size=35>100%</size>"}, Case{1.0f, "<size=35>100%</size>"}}) {
        EXPECT_EQ(Loading::percent_text(c.fill), c.text) << c.fill;
    }
}

TEST(LoadingTest, TextIsWrittenFromTheBarEachFrame) {
    // Frozen time keeps the fill where the scene put it, so the text shows exactly that fill.
    LoadingFixture f(0.625f);
    f.engine.set_time_scale(0);
    f.loading->Scene("Next");
    // Scene() itself leaves the text alone; it first appears when a frame runs.
    EXPECT_EQ(f.loading->loadingText->text, "");
    f.engine.run_frames(2);
    EXPECT_EQ(f.loading->loadingText->text, "<size=35>63%</size>");
}

TEST(LoadingTest, SecondSceneCallFillsTheBarTwiceAsFast) {
    struct Case {
        int calls;
        double fill_after_150_frames;
    };
    // Every call starts its own filling of the same bar. In 2.5 seconds one call adds 0.25 and two
    // add 0.25 each, giving 0.5.
    for (const Case& c : {Case{1, 0.25}, Case{2, 0.5}}) {
        SCOPED_TRACE(c.calls);
        LoadingFixture f(0.0f);
        for (int i = 0; i < c.calls; ++i) f.loading->Scene("Next");
        f.engine.run_frames(150);  // 2.5 s
        EXPECT_NEAR(f.fill(), c.fill_after_150_frames, 0.002);
    }
}

TEST(LoadingTest, SceneCallReleasesTheAssetsNothingHolds) {
    LoadingFixture f(0.0f);
    auto& assets = f.engine.assets();
    std::shared_ptr<int> held = assets.get<int>("held", [] { return std::make_shared<int>(1); });
    // The returned pointer is dropped at once, leaving the cache as the sole holder, whereas held
    // keeps the other asset in use.
    assets.get<int>("dropped", [] { return std::make_shared<int>(2); });
    ASSERT_TRUE(assets.contains("dropped"));
    f.loading->Scene("Next");
    // In the same call, before the background load has begun.
    EXPECT_FALSE(assets.contains("dropped"));
    EXPECT_TRUE(assets.contains("held"));
    EXPECT_EQ(f.scene(), "Test");
}

TEST(LoadingTest, SimpleLoadingShowsTheScreenAndLoadsTheMenuAtOnce) {
    LoadingFixture f(0.5f);
    f.loading->SimpleLoading();
    EXPECT_TRUE(f.loading->loadingScreen->active_self());
    EXPECT_EQ(f.fill(), 0.5f) << "no progress is shown";
    // The menu replaces the scene, and the component with it, at the next frame: nothing of it is read after.
    f.engine.run_frames(1);
    EXPECT_EQ(f.scene(), "Mainmenu");
    EXPECT_FALSE(f.engine.find_first<Loading>());
}

TEST(LoadingTest, ScreenSwallowsTapsWhileItIsUp) {
    LoadingFixture f(0.0f);
    auto& ui = f.engine.service<ui::UiSystem>();
    // Proves the button is reachable before the screen goes up and brings taps to 1, the value it
    // must still have at the end.
    EXPECT_TRUE(ui.click(200, 150).acted);
    f.loading->Scene("Next");
    f.engine.run_frames(1);
    auto blocked = ui.click(200, 150);
    EXPECT_EQ(blocked.hit, ui::UiSystem::Hit::Blocked);
    EXPECT_EQ(f.taps, 1);
}

TEST(LoadingTest, SceneThatCannotLoadGivesOneLineAndTakesTheScreenDown) {
    struct Case {
        const char* name;
        bool broken;
        const char* mentions;
    };
    // The first name was never registered as a scene; the second exists, but its preparation
    // throws. Both must end in the same way.
    for (const Case& c : {Case{"Nowhere", false, "Nowhere"}, Case{"Next", true, "map data unreadable"}}) {
        SCOPED_TRACE(c.name);
        LoadingFixture f(0.0f);
        f.broken = c.broken;
        // Drops whatever setting up the scene logged, so the single line counted below comes from
        // the failed load.
        f.engine.log().clear_captured();
        f.loading->Scene(c.name);
        f.engine.run_frames(3);
        auto lines = f.engine.log().captured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << lines[0];
        EXPECT_FALSE(f.loading->loadingScreen->active_self());
        EXPECT_EQ(f.scene(), "Test");
        // The screen that was left running still takes taps.
        EXPECT_TRUE(f.engine.service<ui::UiSystem>().click(200, 150).acted);
        // Longer than a full bar takes, to show that the failed load neither switches in later nor
        // logs a second time.
        f.engine.run_frames(11 * kFramesPerSecond);
        EXPECT_EQ(f.scene(), "Test");
        EXPECT_EQ(f.engine.log().captured().size(), 1u);
    }
}

TEST(LoadingTest, FailedLoadLeavesTheScreenUpWhileAnotherLoadRuns) {
    LoadingFixture f(0.0f);
    f.loading->Scene("Next");
    f.loading->Scene("Nowhere");
    f.engine.run_frames(3);
    // The failed second load must not hide a screen that the first one still needs.
    EXPECT_TRUE(f.loading->loadingScreen->active_self());
    EXPECT_GT(f.frames_until_switch(11 * kFramesPerSecond), 0);
    EXPECT_EQ(f.scene(), "Next");
}

}  // namespace
}  // namespace limo::frontend
