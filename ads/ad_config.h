#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ads/ad_ids.h"
#include "ads/ads_script.h"

namespace limo::ads {

// The kind of value a remote configuration key holds.
enum class ConfigType { Flag, Integer, Text };

// What a key is for, and so when it acts and where it is stored.
enum class ConfigGroup {
    Switch,   // acts at once in the run that received it; never stored
    Slot0Id,  // an id of slot 0: stored, acts from the next start
    Slot1Id,  // an id of slot 1, likewise
    Slot2Id,  // an id of slot 2, likewise
    VideoId,  // the video network's game id: seeded with slot 0, written by a response after slot 2
};

// One remote configuration key and the fields of the ad record it reaches.
struct ConfigKey {
    std::string_view key;  // the key in the remote configuration
    ConfigType type;
    // What a fresh response without the key gives (the key's default).
    bool flag_fallback = false;
    std::int32_t integer_fallback = 0;
    std::string_view text_fallback = {};
    std::string_view meaning;
    ConfigGroup group = ConfigGroup::Switch;
    // A publisher's control the server may leave out: its default keeps the designed behaviour.
    bool optional = false;
    // An integer's range: the game reads a value outside it as the nearest end, except 0 where that is off.
    std::int32_t least = INT32_MIN;
    std::int32_t most = INT32_MAX;
    bool zero_is_off = false;

    // What the game makes of an integer value: the value itself when it is in range.
    constexpr std::int64_t as_read(std::int64_t value) const {
        if (zero_is_off && value == 0) return 0;
        return value < least ? least : value > most ? most : value;
    }

    // A switch: the field it sets.
    bool AdsScript::*flag = nullptr;
    std::int32_t AdsScript::*integer = nullptr;

    // An id: the stored-settings key, and which id of the record it is. A response fills its remote set,
    // start-up reads the stored key into its stored set and fills the working id from that (the video game
    // id has none: the loader reads the stored one); test mode puts in the built-in id of its kind.
    std::string_view stored_key = {};
    IdKind kind = IdKind::Banner;

    constexpr bool is_id() const { return group != ConfigGroup::Switch; }
    constexpr int slot() const {
        return group == ConfigGroup::Slot1Id ? 1 : group == ConfigGroup::Slot2Id ? 2 : 0;
    }
    constexpr bool has_working() const { return kind != IdKind::VideoGame; }
};

namespace config_row {

constexpr ConfigKey flag(std::string_view key, bool AdsScript::*field, std::string_view meaning) {
    return {.key = key, .type = ConfigType::Flag, .meaning = meaning, .flag = field};
}
constexpr ConfigKey integer(std::string_view key, std::int32_t AdsScript::*field, std::string_view meaning) {
    return {.key = key, .type = ConfigType::Integer, .meaning = meaning, .integer = field};
}
constexpr ConfigKey id(std::string_view key, ConfigGroup group, std::string_view stored_key, IdKind kind,
                       std::string_view meaning) {
    return {.key = key,
            .type = ConfigType::Text,
            .meaning = meaning,
            .group = group,
            .stored_key = stored_key,
            .kind = kind};
}

// A publisher's control: optional, off by default.
constexpr ConfigKey control(ConfigKey k) {
    k.optional = true;
    return k;
}

// An integer the game reads within [least, most] (and as 0, when `zero_is_off`).
constexpr ConfigKey range(ConfigKey k, std::int32_t least, std::int32_t most = INT32_MAX,
                          bool zero_is_off = false) {
    k.least = least;
    k.most = most;
    k.zero_is_off = zero_is_off;
    return k;
}

}  // namespace config_row

// Every key of the ad layer's remote configuration, in the order a response is read. The ids among them
// are also the ad layer's stored settings: this is the one list of both.
struct AdConfig {
    using A = AdsScript;
    static constexpr auto S0 = ConfigGroup::Slot0Id;
    static constexpr auto S1 = ConfigGroup::Slot1Id;
    static constexpr auto S2 = ConfigGroup::Slot2Id;

    // clang-format off
    static constexpr std::array keys{
        config_row::flag("AdmobOnSetting", &A::AdmobOn, "the primary network's slots may be shown"),
        config_row::flag("AdmobNative", &A::AdmobNative, "the native ad panel shows the primary network's native ad"),
        config_row::flag("FacebookOnSetting", &A::FacebookOn, "the secondary network's slots may be shown"),
        config_row::flag("AdsOnSetting", &A::AdsOn, "master switch: while off no ad is shown"),
        config_row::integer("PrioritySetting", &A::Priority,
                "single-slot banners: 2 secondary network first, 1 primary first, other values none"),
        config_row::id("BannerId", S0, "MainBannerId", IdKind::Banner,
           "primary banner unit, slot 0"),
        config_row::id("NativeId", S0, "MainNativeId", IdKind::Native,
           "primary native ad unit"),
        config_row::id("InterstitialID", S0, "MainInterstitialID", IdKind::Interstitial,
           "primary interstitial unit, slot 0"),
        config_row::id("FbLeftBannerId", S0, "FbMainLeftBannerId", IdKind::LeftBanner,
           "secondary left banner placement, slot 0"),
        config_row::id("FbRightBannerId", S0, "FbMainRightBannerId", IdKind::RightBanner,
           "secondary right banner placement, slot 0"),
        config_row::id("FbLeftLargeBannerId", S0, "FbMainLeftLargeBannerId", IdKind::LeftLargeBanner,
           "secondary left large banner placement, slot 0"),
        config_row::id("FbRightLargeBannerId", S0, "FbMainRightLargeBannerId", IdKind::RightLargeBanner,
           "secondary right large banner placement, slot 0"),
        config_row::id("FbInterstitialID", S0, "FbMainInterstitialID", IdKind::FbInterstitial,
           "secondary interstitial placement, slot 0"),
        config_row::id("FbRewardedId", S0, "FbMainRewardedId", IdKind::FbRewarded,
           "secondary rewarded video placement"),
        config_row::id("UnityId", ConfigGroup::VideoId, "UnityId", IdKind::VideoGame,
           "video network game id"),
        config_row::flag("FirstAttemptIsOn", &A::FirstAttemptIsOn, "slot 0 of any placement may be shown"),
        config_row::flag("SecondAttemptIsOn", &A::SecondAttemptIsOn, "slot 1 of any placement may be shown"),
        config_row::flag("ThirdAttemptIsOn", &A::ThirdAttemptIsOn, "slot 2 of any placement may be shown"),
        config_row::id("BannerId1", S1, "MainBannerId01", IdKind::Banner,
           "primary banner unit, slot 1"),
        config_row::id("InterstitialID1", S1, "MainInterstitialID01", IdKind::Interstitial,
           "primary interstitial unit, slot 1"),
        config_row::id("FbLeftBannerId1", S1, "FbMainLeftBannerId01", IdKind::LeftBanner,
           "secondary left banner placement, slot 1"),
        config_row::id("FbRightBannerId1", S1, "FbMainRightBannerId01", IdKind::RightBanner,
           "secondary right banner placement, slot 1"),
        config_row::id("FbLeftLargeBannerId1", S1, "FbMainLeftLargeBannerId01", IdKind::LeftLargeBanner,
           "secondary left large banner placement, slot 1"),
        config_row::id("FbRightLargeBannerId1", S1, "FbMainRightLargeBannerId01", IdKind::RightLargeBanner,
           "secondary right large banner placement, slot 1"),
        config_row::id("FbInterstitialID1", S1, "FbMainInterstitialID01", IdKind::FbInterstitial,
           "secondary interstitial placement, slot 1"),
        config_row::id("BannerId2", S2, "MainBannerId02", IdKind::Banner,
           "primary banner unit, slot 2"),
        config_row::id("InterstitialID2", S2, "MainInterstitialID02", IdKind::Interstitial,
           "primary interstitial unit, slot 2"),
        config_row::id("FbLeftBannerId2", S2, "FbMainLeftBannerId02", IdKind::LeftBanner,
           "secondary left banner placement, slot 2"),
        config_row::id("FbRightBannerId2", S2, "FbMainRightBannerId02", IdKind::RightBanner,
           "secondary right banner placement, slot 2"),
        config_row::id("FbLeftLargeBannerId2", S2, "FbMainLeftLargeBannerId02", IdKind::LeftLargeBanner,
           "secondary left large banner placement, slot 2"),
        config_row::id("FbRightLargeBannerId2", S2, "FbMainRightLargeBannerId02", IdKind::RightLargeBanner,
           "secondary right large banner placement, slot 2"),
        config_row::id("FbInterstitialID2", S2, "FbMainInterstitialID02", IdKind::FbInterstitial,
           "secondary interstitial placement, slot 2"),
        config_row::flag("VehicleSelectAd", &A::VehicleSelectAd, "kept for the server's sake; nothing reads it"),
        config_row::flag("LevelSelectAd", &A::LevelSelectAd, "kept for the server's sake; nothing reads it"),
        config_row::flag("GameBannerT", &A::GameBannerT, "top banners are shown during play"),
        config_row::flag("TBannerAdmobeOnly", &A::TBannerAdmobeOnly, "during play the top banners come from the primary network only"),
        // The publisher's controls: optional, each off when absent.
        config_row::control(config_row::range(config_row::integer("InterstitialMinIntervalSeconds",
            &A::interstitial_min_interval_seconds,
            "least unscaled seconds from one full-screen ad to the next; 0: no pacing"), 0)),
        config_row::control(config_row::range(config_row::integer("InterstitialMaxPerSession",
            &A::interstitial_max_per_session, "most full-screen ads in one run; 0: no cap"), 0)),
        config_row::control(config_row::flag("AdLoadRetry", &A::ad_load_retry,
            "a slot whose load failed is asked again after 1, 2, 4 ... 64 s")),
        config_row::control(config_row::range(config_row::integer("BannerRefreshSeconds", &A::banner_refresh_seconds,
            "a banner this long on screen is reloaded in place, 30 to 120; 0: never"), 30, 120, true)),
        config_row::control(config_row::flag("ConsentRequired", &A::consent_required,
            "the player chooses about personalised ads before ads are asked for (from the next start)")),
    };
    // clang-format on
};

}  // namespace limo::ads
