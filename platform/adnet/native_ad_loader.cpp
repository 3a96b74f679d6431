#include "platform/adnet/native_ad_loader.h"

#include "platform/adnet/primary_ad_network.h"

namespace limo::adnet {

NativeAdLoader::NativeAdLoader(PrimaryAdNetwork& network, std::string unit_id)
    : network_(&network), network_alive_(network.alive()), unit_id_(std::move(unit_id)) {}

void NativeAdLoader::load(const AdRequest& /*request*/) {
    if (network_alive_.expired()) return;
    std::weak_ptr<NativeAdLoader> weak = weak_from_this();
    network_->schedule_load(unit_id_, [weak](const LoadOutcome& outcome) {
        if (auto self = weak.lock()) self->complete_load(outcome);
    });
}

// Settled at the end of a frame on the main thread; the loaded event then goes to a thread of its own.
void NativeAdLoader::complete_load(const LoadOutcome& outcome) {
    if (outcome.filled) {
        network_->raise_native_loaded(shared_from_this(),
                                      std::make_shared<NativeAd>(unit_id_, network_->native_content()));
        return;
    }
    std::weak_ptr<NativeAdLoader> weak = weak_from_this();
    network_->post([weak, error = outcome.error] {
        if (auto self = weak.lock()) self->on_failed_to_load.raise(*self, AdFailedToLoadArgs{error});
    });
}

}  // namespace limo::adnet
