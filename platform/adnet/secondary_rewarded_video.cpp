/*
 * Adds the reward outcome to a full-screen ad: the base class calls on_close while closing, and a
 * watched video queues one of the two reward handlers, chosen by the network's
 * validates_rewards().
 */
#include "platform/adnet/secondary_rewarded_video.h"

#include "platform/adnet/secondary_ad_network.h"

namespace limo::adnet {

SecondaryRewardedVideo::SecondaryRewardedVideo(SecondaryAdNetwork& network, std::string placement_id)
    : SecondaryFullScreenAd(network, std::move(placement_id), AdScreen::FullScreenKind::RewardedVideo) {}

void SecondaryRewardedVideo::on_close(bool watched) {
    if (!watched) return;
    if (network_->validates_rewards())
        dispatch([this] {
            if (on_reward_validated) on_reward_validated();
        });
    else
        dispatch([this] {
            if (on_reward_not_validated) on_reward_not_validated();
        });
}

}  // namespace limo::adnet
