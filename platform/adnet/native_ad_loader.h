#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/adnet/ad_event.h"
#include "platform/adnet/ad_load_queue.h"
#include "platform/adnet/ad_types.h"
#include "platform/adnet/native_ad.h"

namespace limo::adnet {

class PrimaryAdNetwork;

// Arguments of the native ad's loaded event.
struct NativeAdEventArgs {
    std::shared_ptr<NativeAd> native_ad;
};

// Loads native ads of the primary network in the unified format. Made by
// PrimaryAdNetwork::create_native_ad_loader.
class NativeAdLoader : public std::enable_shared_from_this<NativeAdLoader> {
  public:
    NativeAdLoader(PrimaryAdNetwork& network, std::string unit_id);
    NativeAdLoader(const NativeAdLoader&) = delete;
    NativeAdLoader& operator=(const NativeAdLoader&) = delete;

    const std::string& unit_id() const { return unit_id_; }
    // Asks for one native ad; every load that fills raises on_unified_native_ad_loaded once.
    void load(const AdRequest& request = {});

    // Raised on a thread of the network's own, never the main thread: a subscriber may only record the ad
    // and raise a flag for the main thread.
    AdEvent<NativeAdLoader&, const NativeAdEventArgs&> on_unified_native_ad_loaded;
    // Main thread, from the engine's main-thread queue.
    AdEvent<NativeAdLoader&, const AdFailedToLoadArgs&> on_failed_to_load;

  private:
    friend class PrimaryAdNetwork;
    void complete_load(const LoadOutcome& outcome);

    PrimaryAdNetwork* network_;
    std::weak_ptr<void> network_alive_;
    std::string unit_id_;
};

}  // namespace limo::adnet
