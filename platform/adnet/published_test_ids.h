#pragma once

#include <string_view>

namespace limo::adnet {

// The ids each network publishes for testing; a load with one of them always fills.
namespace primary_test_ids {
inline constexpr const char* kApp = "primary-test-app";
inline constexpr const char* kBanner = "primary-test-banner";
inline constexpr const char* kInterstitial = "primary-test-interstitial";
inline constexpr const char* kNative = "primary-test-native";
}  // namespace primary_test_ids

namespace secondary_test_ids {
inline constexpr const char* kBanner = "secondary-test-banner";
inline constexpr const char* kRectangle = "secondary-test-rectangle";
inline constexpr const char* kInterstitial = "secondary-test-interstitial";
inline constexpr const char* kRewardedVideo = "secondary-test-rewarded-video";
}  // namespace secondary_test_ids

// The video network has no test ids: initialising it in test mode makes every placement fill.
namespace video_placements {
inline constexpr const char* kDefault = "video";
inline constexpr const char* kRewardedVideo = "rewardedVideo";
}  // namespace video_placements

// True when `unit_id` is one of the primary (or secondary) network's published test ids.
bool is_primary_test_id(std::string_view unit_id);
bool is_secondary_test_id(std::string_view unit_id);

}  // namespace limo::adnet
