/*
 * These tests put full-screen ads straight onto the engine's ad screen and check when an ad may be
 * closed, what closes it and who gets the input. Each pushed ad carries two callbacks that write
 * its name into shared lists, so a test reads the effect of a click, key or command from those
 * lists and from the screen's own state. The close callback is also what takes the ad off the
 * screen. Time moves only when a test runs frames, so the number of frames run decides whether a
 * delayed close button has appeared.
 */
#include "platform/adnet/ad_screen.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/media/keyboard.h"
#include "platform/ui/ui_system.h"
#include "tests/adnet/network_fixture.h"

namespace limo::adnet {
namespace {

// Runs a function in its frame tick, as a game component would.
class FrameHook : public engine::Component {
  public:
    // May stay empty; the tick then does nothing.
    std::function<void()> fn;
    void on_frame() override {
        if (fn) fn();
    }
};

// Full-screen ads pushed straight onto the record, each saying how it was closed or clicked.
class AdScreenTest : public testing::NetworkTest {
  protected:
    using Kind = AdScreen::FullScreenKind;
    using Reason = AdScreen::CloseReason;

    // Puts an ad on the screen; `key` tells the ads apart.
    void push(const int& key, Kind kind, double close_delay) {
        const std::string name = std::to_string(key);
        // The address of the int is the ad's identity, and its value is the unit id and the prefix
        // in the lists. The close callback copies that address into k, because the parameter
        // itself is gone when the ad closes later. It must call remove_full_screen, or the ad
        // would still cover the screen after its close was reported.
        screen().push_full_screen(
            &key, {AdNetworkKind::Video, kind, name, close_delay},
            [this, k = &key, name](Reason reason) {
                closes.push_back(name + (reason == Reason::CloseButton ? " button"
                                         : reason == Reason::Skip      ? " skip"
                                                                       : " command"));
                screen().remove_full_screen(k);
            },
            [this, name] { clicks.push_back(name); });
    }
    void press_back() {
        // The key is down for one whole frame and up for the next, so code that reads the press in
        // its frame tick gets to see it.
        auto& keys = engine.service<media::Keyboard>();
        keys.press(media::Key::Escape);
        frames(1);
        keys.release(media::Key::Escape);
        frames(1);
    }
    void click(float x, float y) { engine.service<ui::UiSystem>().click(x, y); }
    void click_close() { click(AdScreen::kCloseButton.centre_x(), AdScreen::kCloseButton.centre_y()); }

    std::vector<std::string> closes, clicks;
    // Two separate objects, since the ads are told apart by address. They live as long as the
    // fixture, so the stored pointers stay valid for the whole test.
    const int first = 1, second = 2;
};

TEST_F(AdScreenTest, AnInterstitialShowsItsCloseButtonAtOnce) {
    push(first, Kind::Interstitial, 0);
    EXPECT_TRUE(screen().close_shown());
    EXPECT_EQ(screen().describe(), std::vector<std::string>{"cover video interstitial id=1"});
    // A point on the ad away from the close button, so it counts as a click on the ad and closes
    // nothing.
    click(640, 360);
    EXPECT_EQ(clicks, std::vector<std::string>{"1"});
    click_close();
    EXPECT_EQ(closes, std::vector<std::string>{"1 button"});
    EXPECT_FALSE(screen().covered());
    EXPECT_FALSE(screen().close_shown());
}

TEST_F(AdScreenTest, AVideosCloseButtonShowsOnceItsLengthHasPassedInRealTime) {
    frames(30);
    const double start = engine.time().unscaled_time;
    push(first, Kind::Video, 3);
    EXPECT_DOUBLE_EQ(screen().close_shown_at(), start + 3);
    EXPECT_EQ(screen().describe(), std::vector<std::string>{"cover video video id=1 close-hidden"});
    engine.set_time_scale(0);  // a paused game: the video runs on
    struct Step {
        int frames;
        bool shown;
    };
    // At 60 frames a second the steps end at 1 s, 179 frames (about 2.98 s), 180 frames (3 s) and
    // 4 s. The button must therefore appear on exactly the 180th frame and stay.
    for (Step step : {Step{60, false}, Step{119, false}, Step{1, true}, Step{60, true}}) {
        frames(step.frames);
        EXPECT_EQ(screen().close_shown(), step.shown) << "at " << engine.time().unscaled_time - start << " s";
    }
    EXPECT_EQ(screen().describe(), std::vector<std::string>{"cover video video id=1"});
}

TEST_F(AdScreenTest, BeforeTheCloseButtonShowsItsCornerIsPartOfTheVideo) {
    push(first, Kind::RewardedVideo, 1);
    click_close();
    // Asking for a button close directly is refused too while the button is hidden, so the delay
    // is enforced by the screen and not just by where the click lands.
    EXPECT_FALSE(screen().close_top(Reason::CloseButton));
    EXPECT_TRUE(closes.empty());
    EXPECT_EQ(clicks, std::vector<std::string>{"1"});  // a click on the ad, not on a button
    EXPECT_TRUE(screen().covered());
    frames(60);
    click_close();
    EXPECT_EQ(closes, std::vector<std::string>{"1 button"});
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(AdScreenTest, TheCloseStateIsTheTopAdsAndTheRunnersCloseAlwaysWorks) {
    push(first, Kind::Interstitial, 0);
    push(second, Kind::Video, 5);
    EXPECT_FALSE(screen().close_shown());
    EXPECT_EQ(screen().describe(), (std::vector<std::string>{"cover video interstitial id=1",
                                                             "cover video video id=2 close-hidden"}));
    // The top video still has 5 s to wait, yet a Command close succeeds: the delay holds back the
    // button, not this reason.
    ASSERT_TRUE(screen().close_top(Reason::Command));
    EXPECT_EQ(closes, std::vector<std::string>{"2 command"});
    EXPECT_TRUE(screen().close_shown());  // the interstitial under it
}

TEST_F(AdScreenTest, TheBackKeySkipsAVideoButLeavesAnInterstitial) {
    push(first, Kind::Interstitial, 0);
    press_back();
    EXPECT_TRUE(closes.empty());
    EXPECT_TRUE(screen().covered());

    push(second, Kind::Video, 30);
    // The ad has to be up for a frame before the key goes down; one pushed in the same frame as
    // the press is not skipped.
    frames(1);
    press_back();
    EXPECT_EQ(closes, std::vector<std::string>{"2 skip"});
    EXPECT_EQ(screen().full_screen().size(), 1u);  // one press, one ad
}

TEST_F(AdScreenTest, TheBackKeyThatAnAdTakesNeverReachesTheGame) {
    auto& keys = engine.service<media::Keyboard>();
    for (Kind kind : {Kind::Video, Kind::Interstitial}) {
        push(first, kind, 30);
        // No frame runs between the press and the checks, so the key must already be hidden from
        // the game at the moment it is pressed, even for the interstitial, which the key does not
        // close.
        keys.press(media::Key::Escape);
        EXPECT_FALSE(keys.went_down(media::Key::Escape));
        EXPECT_FALSE(keys.held(media::Key::Escape));
        keys.release(media::Key::Escape);
        // Removing by key bypasses the close callback and clears the screen for the next kind.
        screen().remove_full_screen(&first);
    }
    keys.press(media::Key::Escape);  // with nothing on top, the game has it again
    EXPECT_TRUE(keys.went_down(media::Key::Escape));
}

TEST_F(AdScreenTest, AVideoShownInTheFrameOfTheBackKeyIsNotSkipped) {
    // The game may answer the back key by showing an ad in that same frame (its menu's quit panel).
    ads_object->add_component<FrameHook>().fn = [this] {
        // The hook runs inside the frame of the press and still sees the key, because no ad was up
        // when it went down. The new video must not then be closed by that same press.
        if (engine.service<media::Keyboard>().went_down(media::Key::Escape)) push(first, Kind::Video, 30);
    };
    press_back();
    EXPECT_TRUE(closes.empty());
    EXPECT_TRUE(screen().covered());
}

}  // namespace
}  // namespace limo::adnet
