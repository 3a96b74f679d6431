/*
 * Puts a BannerHandler into a freshly loaded scene and watches what it does to top banners that
 * are already on screen. The parameterised test sets two switches on the ad script, shows both
 * banners, loads the scene and compares the visible banners and the log after fixed numbers of
 * frames. The last test flips a switch between the handler's start and its delayed step, to pin
 * down which moment's value counts.
 */
#include "ads/banner_handler.h"

#include <gtest/gtest.h>

#include "ads/scene_names.h"
#include "tests/ads/ads_fixture.h"

namespace limo::ads::testing {
namespace {

using Strings = std::vector<std::string>;

struct HandlerCase {
    const char* name;
    bool game_banner, admobe_only;
    bool says_admobe_only;
    Strings after;  // 0.25 s after the start
};

const HandlerCase kHandlerCases[] = {
    {"GameBannerOffStaysDown", false, true, false, {}},
    {"GameBannerOffAdmobeOnlyOffStaysDown", false, false, false, {}},
    {"BothOnPrimaryOnly", true, true, true, {"TopLeftBanner", "TopRightBanner"}},
    // The fresh secondary views are still loading, so the placements fall to the primary banners.
    {"GameBannerOnlyRegularArrangement", true, false, false, {"TopLeftBanner", "TopRightBanner"}},
};

class BannerHandlerStart : public LoadedAdsTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(BannerHandlerStart, TakesTheTopBannersDownAndPutsThemBack) {
    const HandlerCase& c = GetParam();
    AdsScript& a = ads();
    a.GameBannerT = c.game_banner;
    a.TBannerAdmobeOnly = c.admobe_only;
    a.Show_TopLeftB();
    a.Show_TopRightB();
    ASSERT_EQ(visible_banners(a), (Strings{"FbLeftBanner @0,0 320x50", "FbRightBanner @320,0 320x50"}));
    // Marks the log after the banners were first shown, so that only lines written from the scene
    // load onwards are searched for ShowTop.
    const std::size_t before = world.log_size();

    world.engine.scenes().add({scene_names::kGamePlay,
                               [](engine::Scene& s) { s.create("Handler").add_component<BannerHandler>(); },
                               {}});
    world.engine.scenes().load(scene_names::kGamePlay);
    world.engine.run_frames(2);  // built, then started
    EXPECT_EQ(visible_banners(a), Strings{}) << "taken down when started";
    EXPECT_FALSE(a.fb_banners[Family::Left][0].loaded || a.fb_banners[Family::Right][0].loaded);

    // Ten frames of 1/60 s are about 0.167 s, still short of the 0.2 s delay; three more make
    // about 0.217 s, just past it.
    world.engine.run_frames(10);
    EXPECT_FALSE(world.logged("admobeonlyistrue")) << "not before 0.2 s";
    world.engine.run_frames(3);
    EXPECT_EQ(world.logged("admobeonlyistrue"), c.says_admobe_only);
    EXPECT_EQ(visible_banners(a), c.after);
    const auto lines = world.lines_since(before);
    const bool show_top = std::find(lines.begin(), lines.end(), "ShowTop") != lines.end();
    // Both rows with the game banner on end with the same two banners, so this log line is what
    // tells the two ways of showing them apart.
    EXPECT_EQ(show_top, c.game_banner && !c.admobe_only);
}

INSTANTIATE_TEST_SUITE_P(Cases, BannerHandlerStart, ::testing::ValuesIn(kHandlerCases),
                         [](const ::testing::TestParamInfo<HandlerCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(LoadedAdsTest, OnadmobeReadsTheSwitchesWhenItRuns) {
    AdsScript& a = ads();
    a.GameBannerT = true;
    a.TBannerAdmobeOnly = false;
    world.engine.scenes().add({scene_names::kGamePlay,
                               [](engine::Scene& s) { s.create("Handler").add_component<BannerHandler>(); },
                               {}});
    world.engine.scenes().load(scene_names::kGamePlay);
    world.engine.run_frames(2);
    // Set after the handler started but before its delay is over: a handler that copied the
    // switches at its start would still see false.
    a.TBannerAdmobeOnly = true;  // a configuration response arrives meanwhile
    world.engine.run_frames(13);
    EXPECT_TRUE(world.logged("admobeonlyistrue"));
}

}  // namespace
}  // namespace limo::ads::testing
