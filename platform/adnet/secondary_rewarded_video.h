#pragma once

#include <functional>
#include <string>

#include "platform/adnet/secondary_full_screen_ad.h"

namespace limo::adnet {

// A rewarded video of the secondary network. Watched to its end (its video length, or closed with the
// runner's close-ad), the network's server checks the reward: on_reward_validated or
// on_reward_not_validated comes before on_closed. Made by SecondaryAdNetwork::create_rewarded_video.
class SecondaryRewardedVideo : public SecondaryFullScreenAd {
  public:
    SecondaryRewardedVideo(SecondaryAdNetwork& network, std::string placement_id);

    std::function<void()> on_reward_validated;
    std::function<void()> on_reward_not_validated;

  private:
    void on_close(bool watched) override;
};

}  // namespace limo::adnet
