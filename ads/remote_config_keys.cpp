/*
 * Keeps the remote configuration's keys in one table fixed at compile time, and names their types
 * in JSON's terms. remote_config_keys hands out a read-only view of the table, and a row's type
 * can be passed on to json_type_name for its wording. Nothing here changes at run time, so the two
 * functions need no set-up and no order of calls, and they may be used even while other static
 * objects are being initialised.
 */
#include "ads/remote_config_keys.h"

#include <array>

namespace limo::ads {

namespace {

using enum ConfigKeyType;

// Rows are filled by position, and the last three fields share one type, so a swapped meaning and
// stored id would still compile. Fallbacks are JSON text: a String row holds the two quote
// characters, not an empty view, while the empty last field of the Bool and Int rows means no
// stored id. Sets are numbered differently on the two sides: the second set's BannerId1 goes to
// MainBannerId01 and the third's BannerId2 to MainBannerId02, while the first set has no number.
// The uneven spelling (BannerId but InterstitialID) is data: tidying it would name another key.
constexpr std::array kKeys{
    RemoteConfigKey{"AdmobOnSetting", Bool, "false", "the primary network's slots may be shown", ""},
    RemoteConfigKey{"AdmobNative", Bool, "false",
                    "the native panel shows the primary network's native ad (else large banners)", ""},
    RemoteConfigKey{"FacebookOnSetting", Bool, "false", "the secondary network's slots may be shown", ""},
    RemoteConfigKey{"AdsOnSetting", Bool, "false", "master switch: while off, no ad is shown", ""},
    RemoteConfigKey{
        "PrioritySetting", Int, "0",
        "the order of the two display networks for the single-slot banner places (2: secondary first, "
        "1: primary first, anything else: those places show nothing)",
        ""},
    RemoteConfigKey{"BannerId", String, "\"\"", "the primary network's banner unit, first set",
                    "MainBannerId"},
    RemoteConfigKey{"NativeId", String, "\"\"", "the primary network's native ad unit", "MainNativeId"},
    RemoteConfigKey{"InterstitialID", String, "\"\"", "the primary network's interstitial unit, first set",
                    "MainInterstitialID"},
    RemoteConfigKey{"FbLeftBannerId", String, "\"\"", "the secondary network's left banner, first set",
                    "FbMainLeftBannerId"},
    RemoteConfigKey{"FbRightBannerId", String, "\"\"", "the secondary network's right banner, first set",
                    "FbMainRightBannerId"},
    RemoteConfigKey{"FbLeftLargeBannerId", String, "\"\"",
                    "the secondary network's left large banner, first set", "FbMainLeftLargeBannerId"},
    RemoteConfigKey{"FbRightLargeBannerId", String, "\"\"",
                    "the secondary network's right large banner, first set", "FbMainRightLargeBannerId"},
    RemoteConfigKey{"FbInterstitialID", String, "\"\"", "the secondary network's interstitial, first set",
                    "FbMainInterstitialID"},
    RemoteConfigKey{"FbRewardedId", String, "\"\"", "the secondary network's rewarded video",
                    "FbMainRewardedId"},
    RemoteConfigKey{"UnityId", String, "\"\"", "the video network's game id", "UnityId"},
    RemoteConfigKey{"FirstAttemptIsOn", Bool, "false",
                    "slot 0 of every placement, banner or interstitial, may be shown", ""},
    RemoteConfigKey{"SecondAttemptIsOn", Bool, "false", "slot 1 of every placement may be shown", ""},
    RemoteConfigKey{"ThirdAttemptIsOn", Bool, "false", "slot 2 of every placement may be shown", ""},
    RemoteConfigKey{"BannerId1", String, "\"\"", "the primary network's banner unit, second set",
                    "MainBannerId01"},
    RemoteConfigKey{"InterstitialID1", String, "\"\"", "the primary network's interstitial unit, second set",
                    "MainInterstitialID01"},
    RemoteConfigKey{"FbLeftBannerId1", String, "\"\"", "the secondary network's left banner, second set",
                    "FbMainLeftBannerId01"},
    RemoteConfigKey{"FbRightBannerId1", String, "\"\"", "the secondary network's right banner, second set",
                    "FbMainRightBannerId01"},
    RemoteConfigKey{"FbLeftLargeBannerId1", String, "\"\"",
                    "the secondary network's left large banner, second set", "FbMainLeftLargeBannerId01"},
    RemoteConfigKey{"FbRightLargeBannerId1", String, "\"\"",
                    "the secondary network's right large banner, second set", "FbMainRightLargeBannerId01"},
    RemoteConfigKey{"FbInterstitialID1", String, "\"\"", "the secondary network's interstitial, second set",
                    "FbMainInterstitialID01"},
    RemoteConfigKey{"BannerId2", String, "\"\"", "the primary network's banner unit, third set",
                    "MainBannerId02"},
    RemoteConfigKey{"InterstitialID2", String, "\"\"", "the primary network's interstitial unit, third set",
                    "MainInterstitialID02"},
    RemoteConfigKey{"FbLeftBannerId2", String, "\"\"", "the secondary network's left banner, third set",
                    "FbMainLeftBannerId02"},
    RemoteConfigKey{"FbRightBannerId2", String, "\"\"", "the secondary network's right banner, third set",
                    "FbMainRightBannerId02"},
    RemoteConfigKey{"FbLeftLargeBannerId2", String, "\"\"",
                    "the secondary network's left large banner, third set", "FbMainLeftLargeBannerId02"},
    RemoteConfigKey{"FbRightLargeBannerId2", String, "\"\"",
                    "the secondary network's right large banner, third set", "FbMainRightLargeBannerId02"},
    RemoteConfigKey{"FbInterstitialID2", String, "\"\"", "the secondary network's interstitial, third set",
                    "FbMainInterstitialID02"},
    RemoteConfigKey{"VehicleSelectAd", Bool, "false", "kept by the record; nothing reads it", ""},
    RemoteConfigKey{"LevelSelectAd", Bool, "false", "kept by the record; nothing reads it", ""},
    RemoteConfigKey{"GameBannerT", Bool, "false", "during play, the top banners are shown", ""},
    RemoteConfigKey{"TBannerAdmobeOnly", Bool, "false",
                    "during play, the top banners come from the primary network only", ""},
};

}  // namespace

// The span points straight into the table and copies nothing. The table and the literals its views
// refer to last as long as the program, so a caller may keep the span or a row's views. The
// array's length is deduced from its rows, so a new row reaches callers with no count to update.
std::span<const RemoteConfigKey> remote_config_keys() {
    return kKeys;
}

// Gives the name as a view of a string literal, so the result never dangles. Int becomes "integer"
// and not "number", which in JSON Schema would admit fractions such as 1.5 too.
std::string_view json_type_name(ConfigKeyType type) {
    // There is no default case, so compilers that check switches over enums can warn when a new
    // ConfigKeyType has no name here.
    switch (type) {
        case Bool:
            return "boolean";
        case Int:
            return "integer";
        case String:
            return "string";
    }
    // Reached only by a value outside the three enumerators, such as one made by a cast; it keeps
    // the function from ending without a return.
    return "string";
}

}  // namespace limo::ads
