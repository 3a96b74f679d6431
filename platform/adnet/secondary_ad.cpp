#include "platform/adnet/secondary_ad.h"

#include "platform/adnet/secondary_ad_network.h"
#include "platform/engine/object.h"

namespace limo::adnet {

SecondaryAd::SecondaryAd(SecondaryAdNetwork& network, std::string placement_id)
    : network_(&network), network_alive_(network.alive()), placement_id_(std::move(placement_id)) {}

SecondaryAd::~SecondaryAd() = default;

void SecondaryAd::register_dispatcher(engine::GameObject& object) {
    auto* dispatcher = object.get_component<AdCallbackDispatcher>();
    if (!dispatcher) dispatcher = &object.add_component<AdCallbackDispatcher>();
    dispatcher_ = engine::GameObject::weak(dispatcher);
    for (auto& call : backlog_) dispatcher->enqueue(std::move(call));
    backlog_.clear();
}

void SecondaryAd::dispose() {
    if (disposed_) return;
    disposed_ = true;
    backlog_.clear();
    if (network_alive()) on_dispose();
}

void SecondaryAd::dispatch(std::function<void()> call) {
    if (disposed_) return;
    // The queued call keeps the ad alive: the game may drop its last reference (to a shown interstitial it
    // has replaced, say) before the ad's events have run.
    auto wrapped = [self = shared_from_this(), call = std::move(call)] {
        if (!self->disposed_) call();
    };
    if (auto* dispatcher = dispatcher_.get())
        dispatcher->enqueue(std::move(wrapped));
    else
        backlog_.push_back(std::move(wrapped));
}

}  // namespace limo::adnet
