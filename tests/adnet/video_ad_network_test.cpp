/*
 * Checks when the video ad network's placements become ready and which ShowResult a show reports.
 * Placements load by themselves once initialize() has been given a game id, and they load again
 * after being shown, so tests poll is_ready() or step frames instead of calling a load. Closing
 * the video fixes the result, but the callback passed to show() runs in the next frame. Frame
 * counts assume 60 per second, so a 10 second video lasts 600 frames.
 */
#include "platform/adnet/video_ad_network.h"

#include <optional>
#include <vector>

#include "platform/adnet/published_test_ids.h"
#include "platform/media/keyboard.h"
#include "platform/ui/ui_system.h"
#include "tests/adnet/network_fixture.h"

namespace limo::adnet {
namespace {

class VideoNetworkTest : public testing::NetworkTest {
  protected:
    VideoAdNetwork& network() { return engine.service<VideoAdNetwork>(); }
    void inventory(double fill, double delay) {
        AdInventory inv;
        inv.default_fill_rate = fill;
        inv.load_delay = delay;
        network().set_inventory(inv);
    }
    // The callback captures the fixture and appends to results, so one test can count results over
    // several shows as well as compare them.
    ShowOptions recording() {
        return {[this](ShowResult r) { results.push_back(r); }};
    }
    std::vector<ShowResult> results;
};

// Waits 60 frames, twice the load delay, both times, so a placement that is not ready cannot be
// put down to a load still running. An empty game id leaves the network uninitialised.
TEST_F(VideoNetworkTest, NothingIsReadyBeforeInitialisationOrWithAnEmptyGameId) {
    inventory(1.0, 0.5);
    frames(60);
    EXPECT_FALSE(network().is_ready());
    network().initialize("", false);
    frames(60);
    EXPECT_FALSE(network().initialized());
    EXPECT_FALSE(network().is_ready());
}

TEST_F(VideoNetworkTest, PlacementsBecomeReadyAfterTheLoadDelay) {
    inventory(1.0, 0.5);
    network().initialize("game-1", false);
    EXPECT_EQ(network().game_id(), "game-1");
    // Readiness is the network's own state: it turns at the end of the 30th frame, no event to wait for.
    EXPECT_EQ(frames_until([&] { return network().is_ready(); }), 30);
    EXPECT_TRUE(network().is_ready(video_placements::kRewardedVideo));
    EXPECT_FALSE(network().is_ready("unknown"));
}

// Test mode overrides the inventory: the fill rate is 0, yet the placement is ready.
TEST_F(VideoNetworkTest, TestModeFillsEveryPlacement) {
    inventory(0.0, 0);
    network().initialize("game-1", true);
    frames(2);
    EXPECT_TRUE(network().is_ready());
}

TEST_F(VideoNetworkTest, ResultFollowsHowTheVideoWasClosed) {
    struct Case {
        const char* name;
        int frames_before_close;
        AdScreen::CloseReason reason;
        ShowResult result;
    };
    // The same Skip gives Skipped at frame 60 and Finished at frame 600, the end of the 10 second
    // video. Command gives Finished even after one frame.
    const Case cases[] = {
        {"close-ad", 1, AdScreen::CloseReason::Command, ShowResult::Finished},
        {"back key early", 60, AdScreen::CloseReason::Skip, ShowResult::Skipped},
        {"back key after the end", 10 * 60, AdScreen::CloseReason::Skip, ShowResult::Finished},
        {"close button at the end", 10 * 60, AdScreen::CloseReason::CloseButton, ShowResult::Finished},
    };
    inventory(1.0, 0);
    network().set_video_length(10);
    network().initialize("game-1", false);
    for (const auto& c : cases) {
        results.clear();
        // The network is initialised once, before the loop, so every later pass relies on the
        // placement loading again after the previous show. With no load delay two frames are
        // enough.
        frames(2);
        ASSERT_TRUE(network().is_ready(video_placements::kRewardedVideo)) << c.name;
        network().show(video_placements::kRewardedVideo, recording());
        EXPECT_TRUE(network().is_showing());
        frames(c.frames_before_close);
        EXPECT_TRUE(results.empty()) << c.name << ": no result while it is up";
        ASSERT_TRUE(screen().close_top(c.reason)) << c.name;
        EXPECT_TRUE(results.empty()) << c.name << ": the result comes next frame";
        frames(1);
        EXPECT_EQ(results, std::vector<ShowResult>{c.result}) << c.name;
    }
}

TEST_F(VideoNetworkTest, CloseButtonShowsAfterTheLengthAndItsClickFinishesTheVideo) {
    inventory(1.0, 0);
    network().set_video_length(2);
    network().initialize("game-1", false);
    frames(2);
    network().show(video_placements::kRewardedVideo, recording());
    auto& ui = engine.service<ui::UiSystem>();
    auto click_close = [&] {
        ui.click(AdScreen::kCloseButton.centre_x(), AdScreen::kCloseButton.centre_y());
    };
    // The length runs in real time: a paused game does not hold the close button back.
    engine.set_time_scale(0);
    frames(60);
    EXPECT_FALSE(screen().close_shown());
    // Closing by the button is refused while the button is hidden, and the video stays up.
    EXPECT_FALSE(screen().close_top(AdScreen::CloseReason::CloseButton));
    click_close();  // no button there yet
    frames(1);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(network().is_showing());

    // Completes the 2 second length: 60 + 1 + 59 = 120 frames.
    frames(59);
    EXPECT_TRUE(screen().close_shown());
    click_close();
    frames(1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    EXPECT_FALSE(screen().covered());
}

TEST_F(VideoNetworkTest, TheBackKeySkipsAVideoBeforeItsEnd) {
    inventory(1.0, 0);
    network().set_video_length(10);
    network().initialize("game-1", false);
    frames(2);
    network().show(video_placements::kRewardedVideo, recording());
    frames(60);
    auto& keys = engine.service<media::Keyboard>();
    keys.press(media::Key::Escape);
    // The first frame sees the key and takes the video down, and the second delivers the result.
    frames(1);
    EXPECT_FALSE(screen().covered());
    frames(1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});

    // Held on, the key does not skip the next video; only a fresh press does.
    frames(2);
    network().show(video_placements::kRewardedVideo, recording());
    frames(30);
    EXPECT_TRUE(network().is_showing());
    keys.release(media::Key::Escape);
    // Gives the release a frame of its own, so that the next press counts as a fresh one.
    frames(1);
    keys.press(media::Key::Escape);
    frames(2);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Skipped}));
}

// The two refusals differ: a placement that is not ready reports Failed a frame later, while a
// show during the network's own video reports nothing at all.
TEST_F(VideoNetworkTest, ShowingAPlacementThatIsNotReadyFailsAndASecondShowIsRefused) {
    inventory(0.0, 0);
    network().initialize("game-1", false);
    frames(2);
    network().show(video_placements::kRewardedVideo, recording());
    frames(1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_FALSE(screen().covered());

    results.clear();
    network().set_fill_rate(1.0);
    // Placements that failed to fill are tried again without a new initialize(), so raising the
    // fill rate is enough. The exact wait is left open; it only has to take at least one frame.
    EXPECT_GE(frames_until([&] { return network().is_ready() && network().is_ready("rewardedVideo"); }), 1);
    // Without arguments this shows the default placement, which the unit id below confirms is the
    // one left on screen.
    network().show();
    network().show(video_placements::kRewardedVideo, recording());
    frames(1);
    EXPECT_TRUE(results.empty()) << "refused while its own video is up, with no result";
    EXPECT_EQ(screen().full_screen().size(), 1u);
    EXPECT_EQ(screen().full_screen()[0].unit_id, video_placements::kDefault);
}

TEST_F(VideoNetworkTest, AShownPlacementLoadsAgain) {
    inventory(1.0, 0.5);
    network().initialize("game-1", false);
    frames(31);
    network().show();
    // The load is used up as soon as the video is shown. No frame passes between show and close,
    // so the 30 frames counted below are one full new load delay of 0.5 seconds.
    EXPECT_FALSE(network().is_ready());
    screen().close_top(AdScreen::CloseReason::Command);
    EXPECT_EQ(frames_until([&] { return network().is_ready(); }), 30);
}

}  // namespace
}  // namespace limo::adnet
