/*
 * Builds the table of built-in ids on first use and hands out that same read-only object from then
 * on. Three groups of ids and the two panel ids are filled by plain assignment into one local
 * table, which is then kept for the rest of the process. Callers get a const reference, so they
 * all read the same values.
 */
#include "ads/ad_ids.h"

#include "platform/adnet/published_test_ids.h"

namespace limo::ads {

namespace {

// A field added to AdIdTable without an assignment here still compiles and stays an empty string.
AdIdTable make_table() {
    AdIdTable t;
    // The bare name is slot 0, 01 is slot 1 and 02 is slot 2, as the key list in AdConfig pairs
    // them.
    auto& f = t.first_start;
    f.MainAppId = "limo-primary-app";
    f.MainBannerId = "limo-primary-banner";
    f.MainBannerId01 = "limo-primary-banner-1";
    f.MainBannerId02 = "limo-primary-banner-2";
    f.MainInterstitialID = "limo-primary-interstitial";
    f.MainInterstitialID01 = "limo-primary-interstitial-1";
    f.MainInterstitialID02 = "limo-primary-interstitial-2";
    f.MainNativeId = "limo-primary-native";
    f.UnityId = "limo-video-game";
    f.FbMainLeftBannerId = "limo-secondary-banner-left";
    f.FbMainLeftBannerId01 = "limo-secondary-banner-left-1";
    f.FbMainLeftBannerId02 = "limo-secondary-banner-left-2";
    f.FbMainRightBannerId = "limo-secondary-banner-right";
    f.FbMainRightBannerId01 = "limo-secondary-banner-right-1";
    f.FbMainRightBannerId02 = "limo-secondary-banner-right-2";
    f.FbMainLeftLargeBannerId = "limo-secondary-large-banner-left";
    f.FbMainLeftLargeBannerId01 = "limo-secondary-large-banner-left-1";
    f.FbMainLeftLargeBannerId02 = "limo-secondary-large-banner-left-2";
    f.FbMainRightLargeBannerId = "limo-secondary-large-banner-right";
    f.FbMainRightLargeBannerId01 = "limo-secondary-large-banner-right-1";
    f.FbMainRightLargeBannerId02 = "limo-secondary-large-banner-right-2";
    f.FbMainInterstitialID = "limo-secondary-interstitial";
    f.FbMainInterstitialID01 = "limo-secondary-interstitial-1";
    f.FbMainInterstitialID02 = "limo-secondary-interstitial-2";
    f.FbMainRewardedId = "limo-secondary-rewarded";

    // Test mode stores the networks' published test ids, so the next start loads ads that always fill.
    auto& s = t.test_mode_stored;
    s.banner = adnet::primary_test_ids::kBanner;
    s.interstitial = adnet::primary_test_ids::kInterstitial;
    s.native = adnet::primary_test_ids::kNative;
    // TestWorking has no counterpart for this id, since the UnityId key has no working field.
    s.video_game = "limo-video-test-game";
    s.left_banner = adnet::secondary_test_ids::kBanner;
    s.right_banner = adnet::secondary_test_ids::kBanner;
    // Left and right share one test placement; the large banners take the rectangle one.
    s.left_large_banner = adnet::secondary_test_ids::kRectangle;
    s.right_large_banner = adnet::secondary_test_ids::kRectangle;
    s.fb_interstitial = adnet::secondary_test_ids::kInterstitial;
    s.fb_rewarded = adnet::secondary_test_ids::kRewardedVideo;

    // Repeats the stored test ids, so a changed id must be edited in both groups to keep them
    // equal.
    auto& w = t.test_working;
    w.app = adnet::primary_test_ids::kApp;
    w.banner = adnet::primary_test_ids::kBanner;
    w.interstitial = adnet::primary_test_ids::kInterstitial;
    w.native = adnet::primary_test_ids::kNative;
    w.left_banner = adnet::secondary_test_ids::kBanner;
    w.right_banner = adnet::secondary_test_ids::kBanner;
    w.left_large_banner = adnet::secondary_test_ids::kRectangle;
    w.right_large_banner = adnet::secondary_test_ids::kRectangle;
    w.fb_interstitial = adnet::secondary_test_ids::kInterstitial;
    w.fb_rewarded = adnet::secondary_test_ids::kRewardedVideo;

    t.panel_banner = "limo-primary-panel-banner";
    t.panel_app = "limo-primary-app";
    return t;
}

}  // namespace

const AdIdTable& built_in_ad_ids() {
    // A function-local static is initialised once, even when threads race to the first call.
    static const AdIdTable table = make_table();
    return table;
}

}  // namespace limo::ads
