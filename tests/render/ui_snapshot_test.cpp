/*
 * Checks the draw commands of UI snapshots on a bare engine, with no window opened. The ad tests
 * put a full-screen ad on the engine's AdScreen, run frames so that its close delay passes, then
 * look at the close button's corner in two ways: what is drawn there and whether that point still
 * answers with the ad's address. The count-down test sets the pointer's clock itself, so it can
 * sample the pulse at chosen moments.
 */
#include "platform/render/ui_snapshot.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "tests/support/recorder.h"

namespace limo::render {
namespace {

using adnet::AdScreen;

// An empty scene with a full-screen ad put on the ad record by hand.
class AdCoverSnapshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        limo::testing::load_test_scene(engine, [](engine::Scene&) {});
    }
    // The address of ad_key identifies the ad, so the same pointer must be used to push and to
    // remove it. Closing takes the ad off the record only because the callback passed here does
    // so.
    void show(AdScreen::FullScreenKind kind, double close_delay) {
        auto& screen = engine.service<AdScreen>();
        screen.push_full_screen(
            &ad_key, {adnet::AdNetworkKind::Video, kind, "unit", close_delay},
            [&screen, this](AdScreen::CloseReason) { screen.remove_full_screen(&ad_key); }, {});
    }
    // Exact equality is intended: a command that merely overlaps the corner, such as the ad's own
    // picture, must not count.
    static bool at_close_button(const UiCommand& c) {
        const ui::Rect& r = AdScreen::kCloseButton;
        return c.rect.x == r.x && c.rect.y == r.y && c.rect.w == r.w && c.rect.h == r.h;
    }
    // What is drawn in the close button's corner: "quad", then the text of each text command.
    std::vector<std::string> corner() {
        std::vector<std::string> out;
        for (const UiCommand& c : take_ui_snapshot(engine, std::nullopt).commands) {
            if (!at_close_button(c)) continue;
            if (c.kind == UiCommand::Kind::Quad) {
                out.push_back("quad");
                continue;
            }
            // Runs are joined across lines without a separator, so a label split into several runs
            // still compares as one string.
            std::string t;
            for (auto& line : c.lines)
                for (auto& run : line.runs) t += run.text;
            out.push_back(t);
        }
        return out;
    }
    bool corner_is_the_ad() {
        return ad_address_at(engine, AdScreen::kCloseButton.centre_x(), AdScreen::kCloseButton.centre_y())
            .has_value();
    }

    engine::Engine engine;
    int ad_key = 0;
};

TEST_F(AdCoverSnapshotTest, AnInterstitialHasItsCloseButtonAtOnce) {
    show(AdScreen::FullScreenKind::Interstitial, 0);
    // The order counts as well: the quad has to come before its X in the command list.
    EXPECT_EQ(corner(), (std::vector<std::string>{"quad", "X"}));
    EXPECT_FALSE(corner_is_the_ad());
    // The middle of the 1280 x 720 layout still belongs to the ad; only the corner is given up to
    // the button.
    EXPECT_TRUE(ad_address_at(engine, 640, 360).has_value());
}

TEST_F(AdCoverSnapshotTest, AVideoCountsDownAndThenShowsItsCloseButton) {
    show(AdScreen::FullScreenKind::Video, 3);
    struct Step {
        int frames;
        std::vector<std::string> corner;
        bool corner_is_the_ad;
    };
    // Frames add up from row to row: 0, 30, 120 and 180 in total, or 0, 0.5, 2 and 3 s. At 2 s one
    // second is left, hence "1"; at 3 s the delay is used up and the button replaces the number.
    const Step steps[] = {
        {0, {"3"}, true},
        {30, {"3"}, true},  // 0.5 s in: three seconds to go, rounded up
        {90, {"1"}, true},  // 2 s in
        {60, {"quad", "X"}, false},
    };
    for (const Step& step : steps) {
        engine.run_frames(step.frames);
        EXPECT_EQ(corner(), step.corner) << "after " << engine.time().unscaled_time << " s";
        EXPECT_EQ(corner_is_the_ad(), step.corner_is_the_ad)
            << "after " << engine.time().unscaled_time << " s";
    }
}

TEST_F(AdCoverSnapshotTest, TheCloseButtonAppearingRedrawsTheScreen) {
    show(AdScreen::FullScreenKind::RewardedVideo, 1);
    engine.run_frames(30);
    // Taken 0.5 s into a delay of 1 s; the next 30 frames reach its end. Equal signatures would
    // hide the new button from code that compares them to decide on drawing.
    const std::uint64_t running = take_ui_snapshot(engine, std::nullopt).signature();
    engine.run_frames(30);
    EXPECT_NE(take_ui_snapshot(engine, std::nullopt).signature(), running);
}

// A count-down whose game says it is near its end is drawn red and pulses; what a text says decides
// nothing (a "00:59" that is no count-down stays as given).
TEST(CountDownClock, TurnsRedAndPulsesWhileInAlarm) {
    engine::Engine engine;
    ui::Text* clock = nullptr;
    limo::testing::load_test_scene(engine, [&](engine::Scene& s) {
        auto& c = s.create("Canvas");
        c.add_component<ui::Canvas>();
        auto& t = s.create("Timer", &c);
        t.add_component<ui::RectTransform>(ui::Rect{590, 92, 100, 40});
        clock = &t.add_component<ui::Text>("00:59", 28);
    });
    // No frames run between calls, so a difference between two results comes from `at` or from a
    // changed field. The first text command is the timer's, the scene's only text.
    auto drawn = [&](double at) {
        UiPointer p;
        p.clock = at;
        for (const UiCommand& c : take_ui_snapshot(engine, p).commands)
            if (c.kind == UiCommand::Kind::Text) return c;
        return UiCommand{};
    };
    auto red = [](const UiCommand& c) {
        return c.color.r == palette::kAlarm.r && c.color.g == palette::kAlarm.g;
    };
    // Style and alarm are switched separately below, to show that neither alone turns the text
    // red.
    EXPECT_FALSE(red(drawn(0))) << "a body text reading like a clock";
    clock->alarm = true;
    EXPECT_FALSE(red(drawn(0))) << "an alarm on a text that is no count-down";
    clock->style = ui::TextStyle::CountDown;
    clock->alarm = false;
    EXPECT_FALSE(red(drawn(0))) << "a count-down with time to spare";
    clock->alarm = true;
    clock->text = "Get in";
    EXPECT_TRUE(red(drawn(0)));
    // A quarter of a pulse apart the size differs.
    EXPECT_NE(drawn(0).lines[0].runs[0].size, drawn(0.125).lines[0].runs[0].size);
}

}  // namespace
}  // namespace limo::render
