/*
 * Builds the ad layer's table of built-in ids on the first request and hands out a read-only
 * reference to it. The table holds first-start ids looked up by stored-settings key, test ids
 * looked up by kind, and the native panel's own two ids. The test ids are gathered once in a local
 * set and copied into both test fields, which then differ only in the video game id.
 */
#include "ads/ad_ids.h"

#include "platform/adnet/published_test_ids.h"

namespace limo::ads {

namespace {

AdIdTable make_table() {
    AdIdTable t;
    // The keys match the stored_key column of AdConfig::keys, one entry for each id listed there.
    // Slot 0 has no number, slots 1 and 2 end in 01 and 02: a response's BannerId1 is stored as
    // MainBannerId01.
    t.first_start = {
        {"MainBannerId", "limo-primary-banner"},
        {"MainBannerId01", "limo-primary-banner-1"},
        {"MainBannerId02", "limo-primary-banner-2"},
        {"MainInterstitialID", "limo-primary-interstitial"},
        {"MainInterstitialID01", "limo-primary-interstitial-1"},
        {"MainInterstitialID02", "limo-primary-interstitial-2"},
        {"MainNativeId", "limo-primary-native"},
        {"UnityId", "limo-video-game"},
        {"FbMainLeftBannerId", "limo-secondary-banner-left"},
        {"FbMainLeftBannerId01", "limo-secondary-banner-left-1"},
        {"FbMainLeftBannerId02", "limo-secondary-banner-left-2"},
        {"FbMainRightBannerId", "limo-secondary-banner-right"},
        {"FbMainRightBannerId01", "limo-secondary-banner-right-1"},
        {"FbMainRightBannerId02", "limo-secondary-banner-right-2"},
        {"FbMainLeftLargeBannerId", "limo-secondary-large-banner-left"},
        {"FbMainLeftLargeBannerId01", "limo-secondary-large-banner-left-1"},
        {"FbMainLeftLargeBannerId02", "limo-secondary-large-banner-left-2"},
        {"FbMainRightLargeBannerId", "limo-secondary-large-banner-right"},
        {"FbMainRightLargeBannerId01", "limo-secondary-large-banner-right-1"},
        {"FbMainRightLargeBannerId02", "limo-secondary-large-banner-right-2"},
        {"FbMainInterstitialID", "limo-secondary-interstitial"},
        {"FbMainInterstitialID01", "limo-secondary-interstitial-1"},
        {"FbMainInterstitialID02", "limo-secondary-interstitial-2"},
        {"FbMainRewardedId", "limo-secondary-rewarded"},
    };
    t.first_start_app = "limo-primary-app";

    // Test mode stores the networks' published test ids, so the next start loads ads that always fill.
    IdsByKind published;
    published[IdKind::Banner] = adnet::primary_test_ids::kBanner;
    published[IdKind::Interstitial] = adnet::primary_test_ids::kInterstitial;
    published[IdKind::Native] = adnet::primary_test_ids::kNative;
    // Left and right kinds share a test placement, so four banner kinds need only two test ids.
    published[IdKind::LeftBanner] = adnet::secondary_test_ids::kBanner;
    published[IdKind::RightBanner] = adnet::secondary_test_ids::kBanner;
    published[IdKind::LeftLargeBanner] = adnet::secondary_test_ids::kRectangle;
    published[IdKind::RightLargeBanner] = adnet::secondary_test_ids::kRectangle;
    published[IdKind::FbInterstitial] = adnet::secondary_test_ids::kInterstitial;
    published[IdKind::FbRewarded] = adnet::secondary_test_ids::kRewardedVideo;
    t.test_working = published;
    t.test_working_app = adnet::primary_test_ids::kApp;
    t.test_mode_stored = published;
    // Set on the stored copy alone, because AdsScript::UnityId() reads the stored set and this
    // kind has no working id.
    t.test_mode_stored[IdKind::VideoGame] = "limo-video-test-game";

    t.panel_banner = "limo-primary-panel-banner";
    t.panel_app = "limo-primary-app";
    return t;
}

}  // namespace

// The static is built once, even if several threads make the first call together.
const AdIdTable& built_in_ad_ids() {
    static const AdIdTable table = make_table();
    return table;
}

}  // namespace limo::ads
