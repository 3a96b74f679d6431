/*
 * Runs the Admob component in a test engine and checks how it fills the native ad panel, moves
 * banners about when it is switched on or off, and copes with ads that arrive on another thread.
 * open() loads a scene built by build_panel, which wires the component to the panel's elements,
 * and runs one frame. Flags and ad content are therefore set before open(), unless a test is about
 * changing them later. After that a test runs frames until the ad has arrived, or toggles the
 * owner object and compares the visible banners as text.
 */
#include "ads/admob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "ads/scene_names.h"
#include "platform/ui/elements.h"
#include "tests/ads/ads_fixture.h"

namespace limo::ads::testing {
namespace {

using Strings = std::vector<std::string>;

// The panel a screen carries: the component on its own object, the panel and its five elements beside it.
struct NativePanel {
    // Plain pointers into the scene, filled by build_panel. They are not cleared when the objects
    // are destroyed, so a test must not follow them after that.
    Admob* admob = nullptr;
    engine::GameObject* owner = nullptr;
    engine::GameObject* panel = nullptr;
    ui::RawImage* icon = nullptr;
    ui::RawImage* choices = nullptr;
    ui::Text* headline = nullptr;
    ui::Text* call_to_action = nullptr;
    ui::Text* advertiser = nullptr;
};

void build_panel(engine::Scene& s, NativePanel& out, bool bottom_left = false) {
    auto& canvas = s.create("Canvas");
    canvas.add_component<ui::Canvas>();
    out.panel = &canvas.create_child("NativePanel");
    out.icon = &out.panel->create_child("Icon").add_component<ui::RawImage>();
    out.choices = &out.panel->create_child("AdChoices").add_component<ui::RawImage>();
    out.headline = &out.panel->create_child("Headline").add_component<ui::Text>();
    out.call_to_action = &out.panel->create_child("CallToAction").add_component<ui::Text>();
    out.advertiser = &out.panel->create_child("Advertiser").add_component<ui::Text>();
    // The component sits on a root object of its own. Hiding the panel therefore does not switch
    // the component off, and a test can disable or destroy the component without touching the
    // panel.
    out.owner = &s.create("NativeAds");
    out.admob = &out.owner->add_component<Admob>();
    out.admob->adNativePanel = out.panel;
    out.admob->adIcon = out.icon;
    out.admob->adChoices = out.choices;
    out.admob->adHeadline = out.headline;
    out.admob->adCallToAction = out.call_to_action;
    out.admob->adAdvertiser = out.advertiser;
    out.admob->BottomLeft = bottom_left;
}

class AdmobTest : public LoadedAdsTest {
  protected:
    // Loads a scene of that name holding the panel.
    void open(const std::string& scene, bool bottom_left = false) {
        // The builder is stored and runs at the load, after this statement, so it captures
        // bottom_left by value and fills the fixture's panel through this.
        world.engine.scenes().add(
            {scene, [this, bottom_left](engine::Scene& s) { build_panel(s, panel, bottom_left); }, {}});
        world.engine.scenes().load(scene);
        // This frame is part of opening the scene: tests read the banners and the panel right
        // after open().
        world.engine.frame(engine::Engine::kHeadlessFrame);
    }
    NativePanel panel;
};

TEST_F(AdmobTest, NativeAdsOffBottomLeftCornerShowsAndTakesDownTheLargeBanner) {
    ads().AdmobNative = false;
    open("Menu", true);
    EXPECT_EQ(visible_banners(ads()), Strings{"FbLeftLargeBanner @0,110 300x250"});
    EXPECT_FALSE(panel.panel->active_self()) << "the panel is hidden when created";

    // Switching the owner off must take the banner off the screen and also clear its loaded entry
    // in the banner table.
    panel.owner->set_active(false);
    EXPECT_EQ(visible_banners(ads()), Strings{});
    EXPECT_FALSE(ads().fb_banners[Family::LeftLarge][0].loaded);
}

TEST_F(AdmobTest, NativeAdsOnCornerFlagsDoNothingAndTheAdFillsThePanel) {
    open("Menu", true);
    // The same corner flag as in the previous test, but with native ads on it brings up no banner.
    EXPECT_EQ(visible_banners(ads()), Strings{});
    ASSERT_TRUE(world.frames_until([&] { return panel.panel->active_self(); }, 200));
    EXPECT_EQ(panel.admob->idNative, "native-0");
    // nativeLoaded marks an ad that has arrived and is not yet used. Filling the panel clears it,
    // while adNative keeps the ad.
    EXPECT_FALSE(panel.admob->nativeLoaded.load());
    auto ad = panel.admob->adNative.load();
    ASSERT_TRUE(ad);
    EXPECT_EQ(panel.icon->texture, ad->icon_texture());
    EXPECT_EQ(panel.choices->texture, ad->ad_choices_logo_texture());
    EXPECT_EQ(panel.headline->text, ad->headline_text());
    EXPECT_EQ(panel.call_to_action->text, ad->call_to_action_text());
    EXPECT_EQ(panel.advertiser->text, ad->advertiser_text());
    // The order counts too, since the whole list is compared.
    EXPECT_EQ(ad->registered_parts(),
              (Strings{"icon", "ad-choices", "headline", "call-to-action", "advertiser"}));
}

TEST_F(AdmobTest, AnAdThatArrivesWhileAdmobIsOffWaitsForIt) {
    ads().AdmobOn = false;
    open("Menu");
    ASSERT_TRUE(world.frames_until([&] { return panel.admob->nativeLoaded.load(); }, 200));
    // The ad is here already, so these frames give the tick several chances to show it wrongly.
    world.engine.run_frames(5);
    EXPECT_FALSE(panel.panel->active_self());
    ads().AdmobOn = true;
    // A single frame is enough once the flag is on, because the waiting ad needs no new load.
    world.engine.frame(engine::Engine::kHeadlessFrame);
    EXPECT_TRUE(panel.panel->active_self());
}

TEST_F(AdmobTest, AnAdWithNeitherIconNorImageLeavesThePanelHidden) {
    adnet::NativeAdContent bare;
    bare.icon.clear();
    bare.images.clear();
    world.engine.service<adnet::PrimaryAdNetwork>().set_native_content(bare);
    open("Menu");
    // Waits for the ad itself, since the panel, which other tests wait for, must never appear
    // here.
    ASSERT_TRUE(world.frames_until([&] { return panel.admob->adNative.load() != nullptr; }, 200));
    world.engine.run_frames(3);
    EXPECT_FALSE(panel.panel->active_self());
    EXPECT_FALSE(panel.admob->nativeLoaded.load()) << "the ad is used up";
}

TEST_F(AdmobTest, AnAdWithoutIconUsesItsFirstImage) {
    adnet::NativeAdContent content;
    // Without the icon the first of the two images has to be taken; the second shows that the
    // order is respected.
    content.icon.clear();
    content.images = {"first-image", "second-image"};
    world.engine.service<adnet::PrimaryAdNetwork>().set_native_content(content);
    open("Menu");
    ASSERT_TRUE(world.frames_until([&] { return panel.panel->active_self(); }, 200));
    EXPECT_EQ(panel.icon->texture, "first-image");
}

TEST_F(AdmobTest, OutsideGameplayTheTopBannersAreLeftAlone) {
    ads().Show_TopLeftB();
    open("Menu");
    // Off and on again takes the component through both its disable and its enable step in a scene
    // that is not gameplay.
    panel.owner->set_active(false);
    panel.owner->set_active(true);
    EXPECT_EQ(visible_banners(ads()), Strings{"FbLeftBanner @0,0 320x50"});
    EXPECT_FALSE(world.logged("ShowTop"));
}

// The two flags are set before the scene opens; after_enable lists the banners seen right after
// that and after_disable those left once the component is off. The scene comes last so that rows
// for the usual gameplay scene can omit it.
struct TopBannerCase {
    const char* name;
    bool game_banner, admobe_only;
    Strings after_enable, after_disable;
    const char* scene = scene_names::kGamePlay;
};

// GameBannerOnly and GameBannerOff mirror each other: the first starts with no banner and gets the
// Fb pair when the component goes off, the second starts with the pair and loses it.
const TopBannerCase kTopBannerCases[] = {
    // The removal clears the secondary flags, so the placements fall through to the primary banners.
    {"BothOn", true, true, {"TopLeftBanner", "TopRightBanner"}, {"TopLeftBanner", "TopRightBanner"}},
    {"GameBannerOnly", true, false, {}, {"FbLeftBanner @0,0 320x50", "FbRightBanner @320,0 320x50"}},
    {"GameBannerOff", false, true, {"FbLeftBanner @0,0 320x50", "FbRightBanner @320,0 320x50"}, {}},
    // The endless scene counts as gameplay too.
    {"EndlessBothOn",
     true,
     true,
     {"TopLeftBanner", "TopRightBanner"},
     {"TopLeftBanner", "TopRightBanner"},
     "Endless"},
};

class AdmobInGameplay : public AdmobTest, public ::testing::WithParamInterface<TopBannerCase> {};

TEST_P(AdmobInGameplay, RearrangesTheTopBanners) {
    const TopBannerCase& c = GetParam();
    ads().GameBannerT = c.game_banner;
    ads().TBannerAdmobeOnly = c.admobe_only;
    open(c.scene);
    EXPECT_EQ(visible_banners(ads()), c.after_enable);

    ASSERT_TRUE(world.frames_until(
        [&] {
            // Both the ad objects and the table's own flags must say loaded, so that the disable
            // step is judged on finished banners and not on ones still loading.
            return ads().fb_banners[Family::Left][0].ad->is_loaded() &&
                   ads().fb_banners[Family::Right][0].ad->is_loaded() &&
                   ads().fb_banners[Family::Left][0].loaded && ads().fb_banners[Family::Right][0].loaded;
        },
        200));
    panel.owner->set_active(false);
    EXPECT_EQ(visible_banners(ads()), c.after_disable);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdmobInGameplay, ::testing::ValuesIn(kTopBannerCases),
                         [](const ::testing::TestParamInfo<TopBannerCase>& param) {
                             // The row's name becomes the end of the test's name, so it must be
                             // unique and hold only letters, digits or underscores.
                             return std::string(param.param.name);
                         });

TEST_F(AdmobTest, BannerCommandMakesAndDestroysThePanelsOwnBanner) {
    open("Menu");
    // The id is set before the request, which reads it from the component.
    panel.admob->idBanner = "panel-banner";
    panel.admob->RequestBannerAd();
    ASSERT_TRUE(panel.admob->adBanner);
    EXPECT_EQ(panel.admob->adBanner->position(), adnet::AdPosition::Bottom);
    // A copy held by the test, so that the banner can still be asked about its state after the
    // component is gone.
    const auto banner = panel.admob->adBanner;
    world.engine.destroy(*panel.owner);
    world.engine.frame(engine::Engine::kHeadlessFrame);
    EXPECT_TRUE(banner->is_destroyed());
}

// The native ad's loaded event comes on a thread of the network's own while the frame tick reads the flag:
// run under ThreadSanitizer, this must report nothing.
TEST_F(AdmobTest, NativeAdRaisedOnTheNetworksThreadWhileTheFrameTickReads) {
    auto& primary = world.engine.service<adnet::PrimaryAdNetwork>();
    // Set before open(), since opening the scene is what starts the load.
    primary.set_native_threading(adnet::PrimaryAdNetwork::NativeThreading::Free);
    primary.set_load_delay(0.05);
    open("Menu");
    // Free-running frames: the event races the ticks, as on a device.
    const bool filled =
        world.frames_until_for([&] { return panel.panel->active_self(); }, std::chrono::seconds(30));
    // Joined before the fatal check, so that a failure does not leave the test with a network
    // thread still running.
    primary.join_native_threads();
    ASSERT_TRUE(filled);
    EXPECT_FALSE(panel.admob->nativeLoaded.load());
    EXPECT_EQ(panel.headline->text, panel.admob->adNative.load()->headline_text());
}

// The event arrives after the panel and its component are gone: the component's handler must not reach
// it (a write would be a use after free, which AddressSanitizer reports), and the event still comes.
TEST_F(AdmobTest, PanelDestroyedBeforeTheEventArrivesIsNotTouched) {
    auto& primary = world.engine.service<adnet::PrimaryAdNetwork>();
    primary.set_native_threading(adnet::PrimaryAdNetwork::NativeThreading::Free);
    open("Menu");
    // Held here, so the load goes on after the component that asked for it has gone.
    const std::shared_ptr<adnet::NativeAdLoader> loader = panel.admob->native_loader();
    ASSERT_TRUE(loader);
    std::atomic<int> raised{0};
    std::shared_ptr<adnet::NativeAd> delivered;
    // A second handler beside the component's own. It does not depend on the component, so it
    // shows that the event was raised even though the component had gone.
    loader->on_unified_native_ad_loaded.subscribe(
        [&](adnet::NativeAdLoader&, const adnet::NativeAdEventArgs& args) {
            delivered = args.native_ad;
            // The ad is stored before the release increment. A thread that reads a count above
            // zero with acquire therefore sees the stored ad as well.
            raised.fetch_add(1, std::memory_order_release);
        });
    world.engine.destroy(*panel.owner);
    // The panel's parent is the canvas, so the panel and its five elements go with it.
    world.engine.destroy(*panel.panel->parent());
    world.frames_until_for([&] { return raised.load(std::memory_order_acquire) > 0; },
                           std::chrono::seconds(30));
    primary.join_native_threads();
    // Read after the join, so no late event can change the count. Exactly one is expected, which
    // also covers a timeout of the wait above.
    EXPECT_EQ(raised.load(), 1) << "the event never came, so the destroyed component was never at risk";
    EXPECT_TRUE(delivered);
    EXPECT_FALSE(world.engine.find_first<Admob>());
}

}  // namespace
}  // namespace limo::ads::testing
