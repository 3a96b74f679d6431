#pragma once

#include <string>

namespace limo::ads {

// Every ad-unit id, placement id, game id and test id the ad layer ships with, in one place.
// They are plain text settings: change a value here and nowhere else.
struct AdIdTable {
    // The ids a fresh install starts with, before any remote configuration has stored its own.
    struct FirstStart {
        std::string MainAppId;
        std::string MainBannerId, MainBannerId01, MainBannerId02;
        std::string MainInterstitialID, MainInterstitialID01, MainInterstitialID02;
        std::string MainNativeId;
        std::string UnityId;
        std::string FbMainLeftBannerId, FbMainLeftBannerId01, FbMainLeftBannerId02;
        std::string FbMainRightBannerId, FbMainRightBannerId01, FbMainRightBannerId02;
        std::string FbMainLeftLargeBannerId, FbMainLeftLargeBannerId01, FbMainLeftLargeBannerId02;
        std::string FbMainRightLargeBannerId, FbMainRightLargeBannerId01, FbMainRightLargeBannerId02;
        std::string FbMainInterstitialID, FbMainInterstitialID01, FbMainInterstitialID02;
        std::string FbMainRewardedId;
    };

    // What test mode stores in place of a remote response's ids (one id per kind, the same for every slot).
    struct TestModeStored {
        std::string banner, interstitial, native, video_game;
        std::string left_banner, right_banner, left_large_banner, right_large_banner;
        std::string fb_interstitial, fb_rewarded;
    };

    // The working ids of a run in test mode: the networks' published test ids, which always fill.
    struct TestWorking {
        std::string app, banner, interstitial, native;
        std::string left_banner, right_banner, left_large_banner, right_large_banner;
        std::string fb_interstitial, fb_rewarded;
    };

    FirstStart first_start;
    TestModeStored test_mode_stored;
    TestWorking test_working;
    // The native ad panel's own banner unit (its `idBanner`) and application id (`idApp`).
    std::string panel_banner;
    std::string panel_app;
};

// The built-in table.
const AdIdTable& built_in_ad_ids();

}  // namespace limo::ads
