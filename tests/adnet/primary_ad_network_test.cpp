/*
 * These tests drive a simulated ad network through its banners, interstitials and native ads. A
 * test sets an inventory with a fill rate and a load delay, creates an ad, loads it and runs
 * frames until the outcome arrives. A load is settled at the end of a frame and its event is
 * delivered in the next one, which is why even a zero delay needs two frames. Native ads differ:
 * their loaded event is raised on a separate thread, while their failure comes on the main thread.
 * Visible ads are checked through the ad screen that the network places them on.
 */
#include "platform/adnet/primary_ad_network.h"

#include <atomic>
#include <thread>

#include "platform/adnet/published_test_ids.h"
#include "platform/ui/ui_system.h"
#include "tests/adnet/network_fixture.h"

namespace limo::adnet {
namespace {

// Runs a function in its frame tick.
class FrameProbe : public engine::Component {
  public:
    explicit FrameProbe(std::function<void()> fn) : fn_(std::move(fn)) {}
    // Calls the function without testing it, so a probe must be given a real one.
    void on_frame() override { fn_(); }

  private:
    std::function<void()> fn_;
};

class PrimaryNetworkTest : public testing::NetworkTest {
  protected:
    PrimaryAdNetwork& network() { return engine.service<PrimaryAdNetwork>(); }
    // Replaces the whole inventory, so fields not set here return to their defaults. The tests
    // call it before they load anything.
    void inventory(double fill, double delay, std::string error = "No fill") {
        AdInventory inv;
        inv.default_fill_rate = fill;
        inv.load_delay = delay;
        inv.no_fill_error = std::move(error);
        network().set_inventory(inv);
    }
};

TEST_F(PrimaryNetworkTest, BannerLoadRaisesLoadedOrFailedOnTheMainThreadAfterTheDelay) {
    struct Case {
        double fill;
        bool loaded;
    };
    // A fill rate of 1 makes the load succeed and 0 makes it fail, so neither case depends on
    // chance.
    for (const Case c : {Case{1.0, true}, Case{0.0, false}}) {
        inventory(c.fill, 0.5, "Inventory is empty");
        auto banner = network().create_banner("unit-a", AdSize::Banner, AdPosition::TopLeft);
        int loaded = 0;
        std::string error;
        std::thread::id thread;
        banner->on_loaded.subscribe([&](PrimaryBanner& sender, const AdEventArgs&) {
            EXPECT_EQ(&sender, banner.get());
            ++loaded;
            thread = std::this_thread::get_id();
        });
        // Both handlers store the thread they ran on, so the one check below covers whichever
        // event was raised.
        banner->on_failed_to_load.subscribe([&](PrimaryBanner&, const AdFailedToLoadArgs& args) {
            error = args.message;
            thread = std::this_thread::get_id();
        });
        banner->load();
        // 0.5 s is 30 frames; settled at the end of the 30th, delivered during the 31st.
        frames(30);
        // The delay has run out by now, but neither event may be raised yet: settling a load and
        // delivering it are separate steps.
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(error, "");
        frames(1);
        EXPECT_EQ(loaded, c.loaded ? 1 : 0);
        EXPECT_EQ(error, c.loaded ? "" : "Inventory is empty");
        EXPECT_EQ(thread, std::this_thread::get_id());
        EXPECT_EQ(banner->is_loaded(), c.loaded);
    }
}

TEST_F(PrimaryNetworkTest, LoadDelayCountsUnscaledTimeSoAPausedGameStillGetsItsAds) {
    inventory(1.0, 1.0);
    engine.set_time_scale(0);
    auto banner = network().create_banner("unit", AdSize::Banner, AdPosition::TopLeft);
    banner->load();
    // One second is 60 frames, and the outcome is delivered during the 61st. With the time scale
    // at 0, a delay counted in game time would never end and this would return -1.
    EXPECT_EQ(frames_until([&] { return banner->is_loaded(); }), 61);
}

TEST_F(PrimaryNetworkTest, PublishedTestIdsAlwaysFill) {
    // Nothing fills at rate 0, so a loaded ad below can owe it only to its test id. The 0.1 s
    // delay is 6 frames, so the 10 frames run later are enough for delivery.
    inventory(0.0, 0.1);
    auto banner = network().create_banner(primary_test_ids::kBanner, AdSize::Banner, AdPosition::Top);
    auto interstitial = network().create_interstitial(primary_test_ids::kInterstitial);
    auto plain = network().create_interstitial("production-unit");
    banner->load();
    interstitial->load();
    plain->load();
    frames(10);
    EXPECT_TRUE(banner->is_loaded());
    EXPECT_TRUE(interstitial->is_loaded());
    EXPECT_FALSE(plain->is_loaded());
}

TEST_F(PrimaryNetworkTest, SameSeedGivesTheSameFillSequenceAcrossEngines) {
    auto run = [](std::uint64_t seed) {
        // Each run has its own engine and network, so no random state carries over and the seed
        // alone decides the sequence.
        engine::Engine e;
        auto& n = e.service<PrimaryAdNetwork>();
        AdInventory inv;
        inv.default_fill_rate = 0.5;
        inv.load_delay = 0;
        inv.seed = seed;
        n.set_inventory(inv);
        std::vector<std::shared_ptr<PrimaryInterstitial>> ads;
        for (int i = 0; i < 40; ++i) {
            // The ads are kept in load order, so entry i of the result is the outcome of the i-th
            // load.
            ads.push_back(n.create_interstitial("unit"));
            ads.back()->load();
        }
        // With no delay, loads settle at the end of the first frame and are delivered in the
        // second.
        e.run_frames(2);
        std::vector<bool> out;
        for (auto& ad : ads) out.push_back(ad->is_loaded());
        return out;
    };
    EXPECT_EQ(run(42), run(42));
    // With 40 loads at a fill rate of one half, two unrelated sequences would agree about once in
    // 2^40. As both seeds are fixed, this comparison gives the same answer on each run.
    EXPECT_NE(run(42), run(43));
}

TEST_F(PrimaryNetworkTest, BannerSitsAtItsAnchorOnceLoadedAndHidesAndShows) {
    inventory(1.0, 0);
    struct Case {
        AdSize size;
        AdPosition position;
        ui::Rect rect;
    };
    // The rectangles assume a 1280 by 720 screen. TopRight starts at 1280 - 320 = 960, Bottom is
    // centred at (1280 - 320) / 2 = 480 with its top at 720 - 50 = 670, and the medium rectangle
    // sits at 1280 - 300 = 980 and 720 - 250 = 470. A smart banner takes the full width.
    const Case cases[] = {
        {AdSize::Banner, AdPosition::TopLeft, {0, 0, 320, 50}},
        {AdSize::Banner, AdPosition::TopRight, {960, 0, 320, 50}},
        {AdSize::Banner, AdPosition::Bottom, {480, 670, 320, 50}},
        {AdSize::MediumRectangle, AdPosition::BottomRight, {980, 470, 300, 250}},
        {AdSize::SmartBanner, AdPosition::Top, {0, 0, 1280, 50}},
    };
    for (const auto& c : cases) {
        auto banner = network().create_banner("unit", c.size, c.position);
        EXPECT_TRUE(screen().banners().empty()) << "not loaded yet";
        banner->load();
        frames(2);
        ASSERT_EQ(screen().banners().size(), 1u);
        const auto shown = screen().banners()[0];
        EXPECT_EQ(shown.network, AdNetworkKind::Primary);
        EXPECT_EQ(shown.where, position_name(c.position));
        EXPECT_EQ(shown.rect.x, c.rect.x);
        EXPECT_EQ(shown.rect.y, c.rect.y);
        EXPECT_EQ(shown.rect.w, c.rect.w);
        EXPECT_EQ(shown.rect.h, c.rect.h);
        // Hiding, showing and destroying act at once, with no frame between the call and the
        // check.
        banner->hide();
        EXPECT_TRUE(screen().banners().empty());
        EXPECT_TRUE(banner->is_loaded()) << "a hidden banner keeps its ad";
        banner->show();
        EXPECT_EQ(screen().banners().size(), 1u);
        // Takes the banner off the screen, so the next case again starts from an empty list.
        banner->destroy();
        EXPECT_TRUE(screen().banners().empty());
    }
}

TEST_F(PrimaryNetworkTest, DescribeNamesNetworkAnchorRectangleAndId) {
    inventory(1.0, 0);
    auto banner = network().create_banner("unit-7", AdSize::Banner, AdPosition::TopRight);
    banner->load();
    frames(2);
    EXPECT_EQ(screen().describe(),
              (std::vector<std::string>{"banner primary top-right 960,0 320x50 id=unit-7"}));
    // Dropping the last reference to a banner removes it from the screen. A shown interstitial
    // behaves differently and stays up.
    banner.reset();
    EXPECT_EQ(screen().describe(), (std::vector<std::string>{"none"}));
}

TEST_F(PrimaryNetworkTest, AHiddenBannerStaysHiddenWhenItsLoadCompletes) {
    inventory(1.0, 0.2);
    auto banner = network().create_banner("unit", AdSize::Banner, AdPosition::TopLeft);
    banner->load();
    // Hidden while the load is still running. The 0.2 s delay is 12 frames, so after 20 the ad has
    // arrived, and its arrival must not undo the hide.
    banner->hide();
    frames(20);
    EXPECT_TRUE(banner->is_loaded());
    EXPECT_TRUE(screen().banners().empty());
}

TEST_F(PrimaryNetworkTest, InterstitialCoversTheScreenUntilClosedAndOnlyThenRaisesClosed) {
    inventory(1.0, 0);
    auto ad = network().create_interstitial("unit");
    int closed = 0, opening = 0;
    ad->on_closed.subscribe([&](PrimaryInterstitial&, const AdEventArgs&) { ++closed; });
    ad->on_opening.subscribe([&](PrimaryInterstitial&, const AdEventArgs&) { ++opening; });
    ad->load();
    frames(2);
    ASSERT_TRUE(ad->is_loaded());
    ad->show();
    EXPECT_FALSE(ad->is_loaded()) << "one show per loaded ad";
    // Two seconds pass with no input, which shows that an interstitial does not close by itself.
    frames(120);
    EXPECT_EQ(opening, 1);
    EXPECT_EQ(closed, 0);
    ASSERT_EQ(screen().full_screen().size(), 1u);
    EXPECT_EQ(screen().full_screen()[0].kind, AdScreen::FullScreenKind::Interstitial);

    auto& ui = engine.service<ui::UiSystem>();
    // A click on the ad but off its close button is taken by the ad and closes nothing.
    EXPECT_EQ(ui.click(640, 360).hit, ui::UiSystem::Hit::Blocked);
    frames(1);
    EXPECT_TRUE(screen().covered());
    // This click closes the ad inside the call, so the screen is free at once, while the event to
    // the game waits for the next frame.
    ui.click(AdScreen::kCloseButton.centre_x(), AdScreen::kCloseButton.centre_y());
    EXPECT_FALSE(screen().covered());
    EXPECT_EQ(closed, 0) << "the close event comes on the main thread in the next frame";
    frames(1);
    EXPECT_EQ(closed, 1);
}

TEST_F(PrimaryNetworkTest, RefusesASecondInterstitialWhileOneIsUpAndLogsNothing) {
    inventory(1.0, 0);
    engine.log().start_capture();
    auto first = network().create_interstitial("a");
    auto second = network().create_interstitial("b");
    first->load();
    second->load();
    frames(2);
    first->show();
    // The refusal is silent and does not use up the loaded ad, so the same object can be shown
    // after the first one closes.
    second->show();
    ASSERT_EQ(screen().full_screen().size(), 1u);
    EXPECT_EQ(screen().full_screen()[0].unit_id, "a");
    EXPECT_TRUE(second->is_loaded()) << "the refused ad is still there for a later show";
    EXPECT_TRUE(engine.log().captured().empty());
    screen().close_top(AdScreen::CloseReason::Command);
    // The close and the new show happen in the same frame: the screen is free as soon as close_top
    // returns, before the first ad's closed event has been delivered.
    second->show();
    EXPECT_EQ(screen().full_screen()[0].unit_id, "b");
}

TEST_F(PrimaryNetworkTest, AShownInterstitialTheGameDropsStaysUpAndStillReportsItsClose) {
    inventory(1.0, 0);
    auto ad = network().create_interstitial("unit");
    int closed = 0;
    ad->on_closed.subscribe([&](PrimaryInterstitial&, const AdEventArgs&) { ++closed; });
    ad->load();
    frames(2);
    ad->show();
    // Drops the test's only handle while the ad is up. Something else must keep the ad and its
    // subscribers alive until the close event has been delivered.
    ad.reset();
    EXPECT_TRUE(screen().covered());
    screen().close_top(AdScreen::CloseReason::Command);
    frames(1);
    EXPECT_EQ(closed, 1);
}

TEST_F(PrimaryNetworkTest, InitialisationCompletesOnTheMainThreadNextFrame) {
    bool done = false;
    // The flag takes its value from status.ready, so it turns true only if the callback ran and
    // reported readiness. The network already counts as initialised before that callback comes.
    network().initialize([&](const InitializationStatus& status) { done = status.ready; });
    EXPECT_TRUE(network().initialized());
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_TRUE(done);
}

TEST_F(PrimaryNetworkTest, NativeAdLoadedEventComesOnAThreadOfItsOwnBeforeTheNextFrameTicks) {
    inventory(1.0, 0.25);
    NativeAdContent content;
    content.headline = "Headline";
    network().set_native_content(content);
    auto loader = network().create_native_ad_loader(primary_test_ids::kNative);
    // Atomic because the handler writes it on another thread. The handler stores it last, so once
    // it reads true, the plain thread and ad variables written before it can be read too.
    std::atomic<bool> loaded{false};
    std::thread::id thread;
    std::shared_ptr<NativeAd> ad;
    loader->on_unified_native_ad_loaded.subscribe([&](NativeAdLoader& sender, const NativeAdEventArgs& args) {
        EXPECT_EQ(&sender, loader.get());
        thread = std::this_thread::get_id();
        ad = args.native_ad;
        loaded.store(true);
    });
    loader->load();
    frames(14);
    EXPECT_FALSE(loaded.load()) << "0.25 s is 15 frames";
    // Settled at the end of the 15th frame on a new thread, which is joined there: in before the 16th tick.
    std::vector<bool> seen_in_tick;
    // Added after 14 frames, so it samples the ticks of the 15th and 16th. The load settles after
    // the 15th tick, hence false and then true.
    ads_object->add_component<FrameProbe>([&] { seen_in_tick.push_back(loaded.load()); });
    frames(2);
    EXPECT_EQ(seen_in_tick, (std::vector<bool>{false, true}));
    // The opposite of the banner tests: this handler ran off the main thread, so code in it must
    // not assume it can touch main-thread state.
    EXPECT_NE(thread, std::this_thread::get_id());
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->headline_text(), "Headline");
    EXPECT_EQ(ad->unit_id(), primary_test_ids::kNative);
}

TEST_F(PrimaryNetworkTest, NativeAdFailureComesOnTheMainThread) {
    // A rate of 0 forces the failure, and the error text is passed on to the handler unchanged.
    inventory(0.0, 0, "No native ad");
    auto loader = network().create_native_ad_loader("native-unit");
    std::string error;
    std::thread::id thread;
    loader->on_failed_to_load.subscribe([&](NativeAdLoader&, const AdFailedToLoadArgs& args) {
        error = args.message;
        thread = std::this_thread::get_id();
    });
    loader->load();
    frames(2);
    EXPECT_EQ(error, "No native ad");
    EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(PrimaryNetworkTest, NativeAdCountsAnImpressionAndClicksOnRegisteredObjects) {
    inventory(1.0, 0);
    std::shared_ptr<NativeAd> ad;
    auto loader = network().create_native_ad_loader("native");
    loader->on_unified_native_ad_loaded.subscribe(
        [&](NativeAdLoader&, const NativeAdEventArgs& args) { ad = args.native_ad; });
    loader->load();
    frames(2);
    ASSERT_TRUE(ad);

    auto& scene = *engine.scenes().active();
    auto& panel = scene.create("Panel");
    panel.add_component<ui::Canvas>();
    // The panel starts inactive, so its children are registered while they cannot be seen. An
    // impression must wait until they are shown, and registering alone must not count one.
    panel.set_active(false);
    auto& headline = scene.create("Headline", &panel);
    headline.add_component<ui::RectTransform>(ui::Rect{100, 100, 200, 40});
    auto& icon = scene.create("Icon", &panel);
    // The icon has no rectangle of its own and is still accepted as a part.
    EXPECT_TRUE(ad->register_icon_image_object(icon));
    EXPECT_TRUE(ad->register_headline_text_object(headline));
    EXPECT_FALSE(ad->register_advertiser_text_object(headline)) << "one object, one part";
    EXPECT_EQ(ad->registered_parts(), (std::vector<std::string>{"icon", "headline"}));
    frames(2);
    EXPECT_FALSE(ad->impression_recorded()) << "the panel is hidden";
    panel.set_active(true);
    frames(1);
    EXPECT_TRUE(ad->impression_recorded());
    // The headline covers x from 100 to 300 and y from 100 to 140, so this point lies on it and
    // counts as a click on the ad.
    engine.service<ui::UiSystem>().click(150, 120);
    EXPECT_EQ(ad->clicks(), 1);
}

TEST_F(PrimaryNetworkTest, FreeNativeThreadsAreJoinedOnRequest) {
    inventory(1.0, 0);
    // In this mode the test has to join the threads itself before it relies on what they did.
    network().set_native_threading(PrimaryAdNetwork::NativeThreading::Free);
    // The two loads may raise their events on different threads at the same time, so the count
    // must be atomic.
    std::atomic<int> loaded{0};
    auto loader = network().create_native_ad_loader("native");
    loader->on_unified_native_ad_loaded.subscribe(
        [&](NativeAdLoader&, const NativeAdEventArgs&) { ++loaded; });
    loader->load();
    loader->load();
    frames(1);
    // After this no handler is still running, which makes the count final. It also has to happen
    // before the captured counter goes out of scope.
    network().join_native_threads();
    EXPECT_EQ(loaded.load(), 2);
}

}  // namespace
}  // namespace limo::adnet
