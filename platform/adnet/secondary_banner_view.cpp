/*
 * Loads a banner and places it on the ad screen. load() queues a request with the network,
 * complete_load() records the fill, and show() returns false until that has happened. State
 * changes at once, while the game's handlers go through dispatch() and run later.
 */
#include "platform/adnet/secondary_banner_view.h"

#include "platform/adnet/ad_screen.h"
#include "platform/adnet/secondary_ad_network.h"

namespace limo::adnet {

SecondaryBannerView::SecondaryBannerView(SecondaryAdNetwork& network, std::string placement_id,
                                         SecondaryBannerSize size)
    : SecondaryAd(network, std::move(placement_id)), size_(size) {}

SecondaryBannerView::~SecondaryBannerView() {
    // The screen is given this address as the banner's key, so the entry has to go before the
    // object does.
    if (network_alive()) network_->screen().remove_banner(this);
}

void SecondaryBannerView::load() {
    if (is_disposed() || !network_alive()) return;
    // Only the newest load counts: after loads 4 and 5, the outcome of 4 no longer matches
    // load_serial_ and is dropped.
    const std::uint64_t serial = ++load_serial_;
    std::weak_ptr<SecondaryAd> weak = weak_from_this();
    network_->schedule_load(placement_id(), [weak, serial](const LoadOutcome& outcome) {
        if (auto self = std::static_pointer_cast<SecondaryBannerView>(weak.lock()))
            self->complete_load(serial, outcome);
    });
}

void SecondaryBannerView::complete_load(std::uint64_t serial, const LoadOutcome& outcome) {
    if (is_disposed() || serial != load_serial_) return;
    if (outcome.filled) {
        loaded_ = true;
        dispatch([this] {
            if (on_loaded) on_loaded();
        });
    } else {
        // loaded_ is left alone, so a banner filled earlier can still be shown after a failed
        // reload.
        dispatch([this, error = outcome.error] {
            if (on_failed) on_failed(error);
        });
    }
}

bool SecondaryBannerView::show(double x, double y) {
    const bool banner = size_ == SecondaryBannerSize::Banner50;
    const double width = banner ? (network_alive() ? network_->screen_width() : 0) : 300;
    return show(x, y, width, banner ? 50 : 250);
}

bool SecondaryBannerView::show(double x, double y, double width, double height) {
    if (!loaded_ || is_disposed() || !network_alive()) return false;
    shown_ = true;
    layout_ = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
               static_cast<float>(height)};
    network_->screen().show_banner(
        this, {AdNetworkKind::Secondary, placement_id(), "", network_->to_reference(layout_), layout_,
               size_ == SecondaryBannerSize::Rectangle250 ? "rectangle" : "banner",
               network_->inventory().value(placement_id())});
    // Later calls place the banner again without a second impression event.
    if (!impression_) {
        impression_ = true;
        dispatch([this] {
            if (on_impression) on_impression();
        });
    }
    return true;
}

bool SecondaryBannerView::on_screen() const {
    return shown_ && !is_disposed();
}

// dispose() calls this only while the network is alive, so screen() needs no check here.
void SecondaryBannerView::on_dispose() {
    shown_ = false;
    network_->screen().remove_banner(this);
}

}  // namespace limo::adnet
