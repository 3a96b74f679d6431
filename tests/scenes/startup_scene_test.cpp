/*
 * Checks the startup scene by running it in an engine stepped by hand: how the ad record and its
 * loader are wired, which ids end up in the preferences, when the configuration takes effect and
 * when the main menu replaces the splash. The fixture has already run one frame when a test body
 * starts, so the frame counts in the tests come on top of that one.
 */
#include "scenes/startup_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/ad_ids.h"
#include "ads/ads_script.h"
#include "ads/banner_handler.h"
#include "ads/unity_ad_load.h"
#include "platform/adnet/remote_config.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"
#include "scenes/build_list.h"

namespace limo::scenes {
namespace {

class StartupSceneTest : public ::testing::Test {
  protected:
    // Log capture starts before the scenes are registered and loaded, so lines logged during
    // startup are kept for the tests. The record is looked up only after the load, and stays null
    // if the scene made none.
    void SetUp() override {
        engine.log().start_capture();
        settings.asset_dir = default_asset_dir();
        register_startup_scenes(engine.scenes(), settings);
        engine.scenes().load(0);
        engine.frame(engine::Engine::kHeadlessFrame);
        ads = engine.find_first<ads::AdsScript>();
    }

    engine::Engine engine;
    StartupSettings settings;
    ads::AdsScript* ads = nullptr;
};

TEST_F(StartupSceneTest, HoldsTheRecordAndTheLoaderOnOneObjectThatOutlivesTheScene) {
    ASSERT_TRUE(ads);
    EXPECT_EQ(engine.scenes().name_at(0), "Startup");
    EXPECT_EQ(engine.scenes().name_at(1), "Mainmenu");
    auto* unity = ads->object().get_component<ads::UnityAdLoad>();
    ASSERT_TRUE(unity);
    EXPECT_EQ(ads->unity, unity);
    EXPECT_EQ(unity->ads, ads);
    // Being in the persistent scene is what lets the object survive the change to the main menu.
    EXPECT_EQ(&ads->object().scene(), &engine.scenes().persistent());
    EXPECT_EQ(ads->remote_config_options.url, adnet::default_config_url(settings.asset_dir));
    EXPECT_TRUE(ads->remote_config_options.cache_file.empty()) << "no data folder, no cache";
}

TEST_F(StartupSceneTest, SeedsTheShippedIdsAndTheLoaderSeesThem) {
    // Expected values come from the built-in table, so this checks the copying, not the ids
    // themselves.
    const auto& ids = ads::built_in_ad_ids().first_start;
    EXPECT_EQ(engine.prefs().get_string("MainBannerId"), ids.at("MainBannerId"));
    EXPECT_EQ(engine.prefs().get_string("FbMainInterstitialID02"), ids.at("FbMainInterstitialID02"));
    EXPECT_EQ(engine.prefs().get_string("UnityId"), ids.at("UnityId"));
    EXPECT_EQ(ads->NativeId(), ids.at("MainNativeId"));
    EXPECT_EQ(engine.service<adnet::VideoAdNetwork>().game_id(), ids.at("UnityId"));
}

TEST_F(StartupSceneTest, TheBundledConfigurationSwitchesAdsOnOnTheNextFrame) {
    // Still off after the fixture's frame; the second frame switches it on.
    EXPECT_FALSE(ads->AdsOn);
    engine.frame(engine::Engine::kHeadlessFrame);
    EXPECT_TRUE(ads->AdsOn);
    EXPECT_FALSE(ads->AdmobNative);
    const auto lines = engine.log().captured();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "New settings loaded this session; update values accordingly."),
        lines.end());
}

TEST_F(StartupSceneTest, MovesOnToThePlaceholderMainMenuAfterThreeSecondsShowingTheTitleMeanwhile) {
    // 1 + 179 = 180 frames leave Startup active; by frame 182 the menu must have replaced it.
    engine.run_frames(179);
    EXPECT_EQ(engine.scenes().active_name(), "Startup");
    const std::vector<std::string> shown = engine.service<ui::UiSystem>().describe();
    EXPECT_THAT(shown, ::testing::Contains("Splash/Title [text \"Limousine\"]"));
    EXPECT_THAT(shown, ::testing::Contains("Splash/Word [text \"Starting up...\"]"));
    engine.run_frames(2);
    EXPECT_EQ(engine.scenes().active_name(), "Mainmenu");
    EXPECT_TRUE(engine.find_first<ads::BannerHandler>());
    // The same component is still the instance after the scene change.
    EXPECT_EQ(ads::AdsScript::instance.get(), ads);
}

TEST(StartupSettings, CacheFileLivesUnderTheDataFolder) {
    EXPECT_EQ(config_cache_file("/data"), std::filesystem::path("/data/cache/remote-config.json"));
    // An empty data folder gives an empty path, not a relative one.
    EXPECT_TRUE(config_cache_file({}).empty());
}

}  // namespace
}  // namespace limo::scenes
