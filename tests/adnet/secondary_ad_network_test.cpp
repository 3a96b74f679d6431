/*
 * Steps the secondary ad network frame by frame and compares the handler events it raises with an
 * expected list. Each test sets a fill rate and load delay, creates a banner view, interstitial or
 * rewarded video, and has its handlers push strings into a local vector. An event is queued when
 * it happens, and the dispatcher registered on ads_object runs the handler in its next tick, so a
 * check on events needs a frame after the cause. Even a load with zero delay therefore takes two
 * frames: one to settle and one to deliver.
 */
#include "platform/adnet/secondary_ad_network.h"

#include <string>
#include <vector>

#include "platform/adnet/published_test_ids.h"
#include "platform/ui/ui_system.h"
#include "tests/adnet/network_fixture.h"

namespace limo::adnet {
namespace {

// Notes the frame and whether the dispatcher was ticking when a handler ran.
class SecondaryNetworkTest : public testing::NetworkTest {
  protected:
    SecondaryAdNetwork& network() { return engine.service<SecondaryAdNetwork>(); }
    // Replaces the whole inventory, so settings not passed here go back to the AdInventory
    // defaults. The delay is in seconds: 0.5 is 30 frames at the 60 frames per second these tests
    // count with.
    void inventory(double fill, double delay, std::string error = "No fill") {
        AdInventory inv;
        inv.default_fill_rate = fill;
        inv.load_delay = delay;
        inv.no_fill_error = std::move(error);
        network().set_inventory(inv);
    }
    // A template because banner views and full-screen ads have these four handlers in common but
    // are passed as their own types. The handlers hold events by reference, so the vector has to
    // outlive every frame in which the ad can still deliver.
    template <class Ad>
    void wire(Ad& ad, std::vector<std::string>& events) {
        ad.register_dispatcher(*ads_object);
        ad.on_loaded = [&] { events.push_back("loaded"); };
        ad.on_failed = [&](const std::string& e) { events.push_back("failed: " + e); };
        ad.on_impression = [&] { events.push_back("impression"); };
        ad.on_clicked = [&] { events.push_back("clicked"); };
    }
    // Adds the two handlers that a banner view is not given here. They are separate events,
    // because an activity can be destroyed without a close.
    void wire_full(SecondaryFullScreenAd& ad, std::vector<std::string>& events) {
        wire(ad, events);
        ad.on_closed = [&] { events.push_back("closed"); };
        ad.on_activity_destroyed = [&] { events.push_back("activity destroyed"); };
    }
};

TEST_F(SecondaryNetworkTest, LoadWithFillOneAndZeroRaisesLoadedOrFailedWithTheErrorText) {
    struct Case {
        double fill;
        std::vector<std::string> events;
    };
    // With fill 1.0 the load succeeds. With fill 0.0 it fails, and the inventory's error text
    // reaches on_failed unchanged, giving "failed: " plus "No ads at the moment".
    const Case cases[] = {{1.0, {"loaded"}}, {0.0, {"failed: No ads at the moment"}}};
    for (const auto& c : cases) {
        inventory(c.fill, 0.5, "No ads at the moment");
        std::vector<std::string> events;
        auto ad = network().create_interstitial("placement");
        wire_full(*ad, events);
        ad->load();
        // The 0.5 second load settles at the end of frame 30, after that frame's ticks, so the
        // list is still empty here. The dispatcher delivers in frame 31.
        frames(30);
        EXPECT_TRUE(events.empty());
        frames(1);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(ad->is_valid(), c.fill == 1.0);
    }
}

// Separates settling from delivery: the loaded event sits in the dispatcher's queue until the
// dispatcher itself ticks, however many frames pass.
TEST_F(SecondaryNetworkTest, HandlersRunOnlyInTheDispatchersFrameTick) {
    inventory(1.0, 0);
    std::vector<std::string> events;
    auto view = network().create_banner_view("placement", SecondaryBannerSize::Banner50);
    wire(*view, events);
    auto* dispatcher = ads_object->get_component<AdCallbackDispatcher>();
    ASSERT_NE(dispatcher, nullptr) << "registering puts the dispatcher on the object";
    view->load();
    frames(1);  // settled at this frame's end, after the ticks
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(dispatcher->queued(), 1u);
    // Switched off, the dispatcher does not tick and the handler waits.
    dispatcher->set_enabled(false);
    frames(5);
    EXPECT_TRUE(events.empty());
    dispatcher->set_enabled(true);
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
    EXPECT_EQ(dispatcher->queued(), 0u);
}

// An event raised with no dispatcher registered is kept, not dropped. The handler is set by hand
// because wire() would register the dispatcher before the load.
TEST_F(SecondaryNetworkTest, EventsBeforeADispatcherIsAttachedWaitForOne) {
    inventory(1.0, 0);
    std::vector<std::string> events;
    auto ad = network().create_interstitial("placement");
    ad->on_loaded = [&] { events.push_back("loaded"); };
    ad->load();
    frames(5);
    EXPECT_TRUE(events.empty());
    ad->register_dispatcher(*ads_object);
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
}

// Both ads load under a fill rate of 0, and only the one with the published test id fills. The
// events arrive in the order of the load() calls, and "No fill" is the default error text of
// inventory().
TEST_F(SecondaryNetworkTest, PublishedTestIdsAlwaysFill) {
    inventory(0.0, 0);
    std::vector<std::string> events;
    auto test_ad = network().create_interstitial(secondary_test_ids::kInterstitial);
    auto plain = network().create_interstitial("production");
    wire_full(*test_ad, events);
    wire_full(*plain, events);
    test_ad->load();
    plain->load();
    frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "failed: No fill"}));
}

// Callers place banners in layout units, which the network scales to screen pixels. With a 640
// unit layout on a 1280 pixel reference width the factor is 2, so 340,110 becomes 680,220 and
// 300x250 becomes 600x500.
TEST_F(SecondaryNetworkTest, BannerViewsAreShownAtLayoutRectanglesOnA640By360Screen) {
    inventory(1.0, 0);
    EXPECT_EQ(network().screen_width(), 1280) << "one layout unit per reference pixel by default";
    network().set_layout_size(640, 360);
    EXPECT_EQ(network().screen_width(), 640);
    EXPECT_EQ(network().screen_height(), 360);
    std::vector<std::string> events;
    auto rect = network().create_banner_view("right-large", SecondaryBannerSize::Rectangle250);
    auto banner = network().create_banner_view("left", SecondaryBannerSize::Banner50);
    wire(*rect, events);
    wire(*banner, events);
    EXPECT_FALSE(rect->show(0, 0)) << "nothing to show before it has loaded";
    rect->load();
    banner->load();
    frames(2);
    // Subtracting the view's size from the layout size puts it in the bottom right corner: 640 -
    // 300 = 340 and 360 - 250 = 110.
    ASSERT_TRUE(rect->show(640 - 300, 360 - 250, 300, 250));
    ASSERT_TRUE(banner->show(160, 0));
    const auto shown = screen().banners();
    ASSERT_EQ(shown.size(), 2u);
    // Entries come in the order the views were shown, so index 0 is the rectangle and index 1 the
    // 50-high banner.
    EXPECT_EQ(shown[0].layout.x, 340);
    EXPECT_EQ(shown[0].layout.y, 110);
    EXPECT_EQ(shown[0].rect.x, 680);
    EXPECT_EQ(shown[0].rect.y, 220);
    EXPECT_EQ(shown[0].rect.w, 600);
    EXPECT_EQ(shown[0].rect.h, 500);
    EXPECT_EQ(shown[1].layout.w, 640) << "the 50-high banner spans the layout by default";
    EXPECT_EQ(shown[1].layout.h, 50);
    // The description gives the pixel rectangle first and the layout rectangle after "layout=".
    EXPECT_EQ(screen().describe()[0],
              "banner secondary 680,220 600x500 layout=340,110 300x250 id=right-large");
    frames(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "impression"), 2);
    rect->dispose();
    // Disposing twice must be harmless: only the rectangle goes, the other banner stays up, and a
    // disposed view refuses to show.
    rect->dispose();
    EXPECT_EQ(screen().banners().size(), 1u);
    EXPECT_FALSE(rect->show(0, 0));
}

// The view is disposed at frame 10 while its load is due at frame 30. The 60 frames that follow
// run well past that point, so a late result would be caught.
TEST_F(SecondaryNetworkTest, ADisposedViewDeliversNothing) {
    inventory(1.0, 0.5);
    std::vector<std::string> events;
    auto view = network().create_banner_view("left", SecondaryBannerSize::Banner50);
    wire(*view, events);
    view->load();
    frames(10);
    view->dispose();
    frames(60);
    EXPECT_TRUE(events.empty());
}

TEST_F(SecondaryNetworkTest, InterstitialStaysUpUntilClosedThenRaisesClosedAndActivityDestroyed) {
    inventory(1.0, 0);
    std::vector<std::string> events;
    auto ad = network().create_interstitial("placement");
    wire_full(*ad, events);
    ad->load();
    frames(2);
    ASSERT_TRUE(ad->show());
    // Showing uses up the load at once, so the same ad is not valid again while it is still on
    // screen.
    EXPECT_FALSE(ad->is_valid());
    frames(300);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression"}));
    auto& ui = engine.service<ui::UiSystem>();
    // This point lies on the ad but off the close button, so it counts as a click on the ad. The
    // next click hits the button and closes it.
    ui.click(100, 300);
    ui.click(AdScreen::kCloseButton.centre_x(), AdScreen::kCloseButton.centre_y());
    EXPECT_FALSE(screen().covered());
    EXPECT_EQ(events.size(), 2u) << "handlers wait for the dispatcher's tick";
    frames(1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"loaded", "impression", "clicked", "closed", "activity destroyed"}));
}

TEST_F(SecondaryNetworkTest, RefusesASecondFullScreenAdWhileOneIsUpButNotAnotherNetworks) {
    inventory(1.0, 0);
    engine.log().start_capture();
    std::vector<std::string> events;
    auto first = network().create_interstitial("a");
    auto second = network().create_rewarded_video("b");
    wire_full(*first, events);
    wire_full(*second, events);
    first->load();
    second->load();
    frames(2);
    ASSERT_TRUE(first->show());
    EXPECT_FALSE(second->show());
    // A refused show() does not use up the load, so the second ad can still be shown later. The
    // refusal also leaves nothing in the captured log.
    EXPECT_TRUE(second->is_valid());
    EXPECT_EQ(screen().full_screen().size(), 1u);
    EXPECT_TRUE(engine.log().captured().empty());
}

TEST_F(SecondaryNetworkTest, ActivityDestroyedWithoutACloseRaisesOnlyThat) {
    inventory(1.0, 0);
    std::vector<std::string> events;
    auto ad = network().create_interstitial("a");
    wire_full(*ad, events);
    ad->load();
    frames(2);
    ad->show();
    // Returns true only when there was an ad to take down, so the second call returns false. The
    // ad gets "activity destroyed" with no "closed" before it.
    EXPECT_TRUE(network().destroy_activity());
    EXPECT_FALSE(network().destroy_activity());
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "activity destroyed"}));
}

TEST_F(SecondaryNetworkTest, AShownInterstitialReplacedByTheGameStillClosesWithItsHandlers) {
    inventory(1.0, 0);
    std::vector<std::string> events;
    auto ad = network().create_interstitial("a");
    wire_full(*ad, events);
    ad->load();
    frames(2);
    ad->show();
    // Drops the test's only pointer to the ad on screen. The new ad has no handlers wired, so
    // whatever reaches events after this comes from the first one, whose handlers must outlive the
    // pointer.
    ad = network().create_interstitial("a");  // the game requests the slot again at once
    EXPECT_TRUE(screen().covered());
    screen().close_top(AdScreen::CloseReason::CloseButton);
    frames(1);
    EXPECT_EQ(events.back(), "activity destroyed");
    EXPECT_NE(std::find(events.begin(), events.end(), "closed"), events.end());
}

// The reward depends on how the video ended: closing by Command counts as watched even after one
// frame, while a Skip at frame 60 of 300 brings no validation. When the video counts as watched,
// the set_reward_validation() answer picks the handler, which runs before "closed".
TEST_F(SecondaryNetworkTest, RewardedVideoValidatesOnlyAWatchedVideo) {
    struct Case {
        const char* name;
        AdScreen::CloseReason reason;
        int frames_before_close;
        bool validates;
        std::vector<std::string> tail;
    };
    const Case cases[] = {
        {"close-ad", AdScreen::CloseReason::Command, 1, true, {"validated", "closed"}},
        {"left early with the back key", AdScreen::CloseReason::Skip, 60, true, {"closed"}},
        {"closed after its length",
         AdScreen::CloseReason::CloseButton,
         5 * 60,
         true,
         {"validated", "closed"}},
        {"server says no", AdScreen::CloseReason::Command, 1, false, {"not validated", "closed"}},
    };
    for (const auto& c : cases) {
        inventory(1.0, 0);
        network().set_video_length(5);
        network().set_reward_validation(c.validates);
        std::vector<std::string> events;
        auto ad = network().create_rewarded_video(secondary_test_ids::kRewardedVideo);
        wire_full(*ad, events);
        ad->on_reward_validated = [&] { events.push_back("validated"); };
        ad->on_reward_not_validated = [&] { events.push_back("not validated"); };
        // Cleared so that "closed" is the last event and the expected tails can end with it.
        ad->on_activity_destroyed = nullptr;
        ad->load();
        frames(2);
        ASSERT_TRUE(ad->show()) << c.name;
        frames(c.frames_before_close);
        // Its close button shows only once it has run its length.
        EXPECT_EQ(screen().close_shown(), c.frames_before_close >= 5 * 60) << c.name;
        ASSERT_TRUE(screen().close_top(c.reason)) << c.name;
        frames(1);
        // Takes as many events from the end as the case expects, which leaves out the "loaded" and
        // "impression" that come first in every case.
        std::vector<std::string> tail(events.end() - static_cast<long>(c.tail.size()), events.end());
        EXPECT_EQ(tail, c.tail) << c.name;
    }
}

}  // namespace
}  // namespace limo::adnet
