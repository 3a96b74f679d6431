#pragma once

#include <string>

#include "platform/adnet/secondary_full_screen_ad.h"

namespace limo::adnet {

// An interstitial of the secondary network. Made by SecondaryAdNetwork::create_interstitial.
class SecondaryInterstitial : public SecondaryFullScreenAd {
  public:
    SecondaryInterstitial(SecondaryAdNetwork& network, std::string placement_id);
};

}  // namespace limo::adnet
