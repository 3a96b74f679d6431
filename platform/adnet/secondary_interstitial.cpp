/*
 * Fixes the kind to Interstitial and leaves everything else to the full-screen base class.
 */
#include "platform/adnet/secondary_interstitial.h"

namespace limo::adnet {

SecondaryInterstitial::SecondaryInterstitial(SecondaryAdNetwork& network, std::string placement_id)
    : SecondaryFullScreenAd(network, std::move(placement_id), AdScreen::FullScreenKind::Interstitial) {}

}  // namespace limo::adnet
