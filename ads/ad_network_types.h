#pragma once

#include <memory>

#include "platform/adnet/primary_ad_network.h"
#include "platform/adnet/secondary_ad_network.h"
#include "platform/adnet/video_ad_network.h"

namespace limo::ads {

// The ad objects a slot of the ad record holds; empty when the slot was never requested.
using PrimaryBanner = std::shared_ptr<adnet::PrimaryBanner>;
using PrimaryInterstitial = std::shared_ptr<adnet::PrimaryInterstitial>;
using SecondaryBanner = std::shared_ptr<adnet::SecondaryBannerView>;
using SecondaryInterstitial = std::shared_ptr<adnet::SecondaryInterstitial>;
using SecondaryRewarded = std::shared_ptr<adnet::SecondaryRewardedVideo>;

}  // namespace limo::ads
